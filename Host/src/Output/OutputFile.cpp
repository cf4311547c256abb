#include "OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "CommitSignals.h"
#include "InPlaceRewrite.h"
#include "ReplacementFile.h"
#include "TamrelHost/HostError.h"
#include "WriteSignals.h"

namespace TamrelHost {

namespace {

// Bytes of a stream gathered before they go out in one write.
constexpr size_t kHeldBytes = 64 * 1024;

// The folder's entry for a file put in place on the disk too: "", or why
// not. A folder that cannot be read costs nothing but this guarantee.
std::string syncFolder(int folder)
{
    const FileDescriptor readable(openRetrying(folder, ".", O_RDONLY | O_DIRECTORY));
    return !readable.isOpen() || flushed(::fsync(readable.get()))
               ? "" : std::string("its folder could not be flushed: ") + std::strerror(errno);
}

// Locks the whole file for writing while its open file lives, as fcntl and
// flock lock, asking again every little while another holds it: 0, EAGAIN
// after a wait, EINTR once a held signal ends it (none where nothing keeps
// locks). Flock made of fcntl locks (NFS) is this open file's own: no self-wait.
int lockWhole(int descriptor)
{
    struct flock whole {};   // from the start (SEEK_SET) to any end
    whole.l_type = F_WRLCK;
    const timespec pause {0, 10 * 1000 * 1000};
    int waited = 0;
    while ((::fcntl(descriptor, F_OFD_SETLK, &whole) != 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
           && (errno == EAGAIN || errno == EACCES || errno == EINTR)) {
        if (CommitSignals::ending())
            return EINTR;
        waited = EAGAIN;
        ::nanosleep(&pause, nullptr);
    }
    return waited;
}

// Whether a rewrite in place gets past what kept a replace from being made: the
// file changed or not alone at its name (ESTALE, ENODATA), what a new file
// cannot be given or a folder refuses (EXDEV: another project's folder), no
// exchange here, no room for a copy, a mount.
bool rewriteGetsPast(int error)
{
    const int past[] = {ESTALE, ENODATA, EPERM, EACCES, EXDEV, EINVAL, ENOSPC, EDQUOT, ENOENT, EBUSY};
    return std::find(std::begin(past), std::end(past), error) != std::end(past);
}

} // namespace

OutputFile::OutputFile(const std::string& path) : mPath(path), mWhere(OutputDestination::open(path))
{
    if (mWhere.kind == OutputDestination::Device)
        mStream = std::move(mWhere.file);
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!mFailure.empty())
        return false;
    const char* bytes = static_cast<const char*>(data);
    mHeld.insert(mHeld.end(), bytes, bytes + size);
    return mWhere.isFile() || mHeld.size() < kHeldBytes || flushStream();
}

void OutputFile::fail(const std::string& why)
{
    if (mFailure.empty())
        mFailure = why.empty() ? "write failed" : why;
}

bool OutputFile::leadsTo(int descriptor) const
{
    struct stat other {};
    return mWhere.kind != OutputDestination::Missing && ::fstat(descriptor, &other) == 0
           && sameFile(other, mWhere.info);
}

bool OutputFile::flushStream()
{
    if (mFailure.empty() && !mHeld.empty()) {
        WriteSignals signals;
        if (mWhere.kind == OutputDestination::Pipe && !mStream.isOpen())
            mStream.reset(mWhere.openPipe());
        const int descriptor = mWhere.kind == OutputDestination::Given ? mWhere.given : mStream.get();
        mBegun = mBegun || descriptor >= 0;
        if (descriptor < 0 || !signals.writeAll(descriptor, mHeld.data(), mHeld.size()))
            fail(std::strerror(errno));
    }
    mHeld.clear();
    return mFailure.empty();
}

void OutputFile::commit()
{
    if (mFailure.empty() && mWhere.isFile())
        commitFile();
    else if (mFailure.empty() && flushStream() && mStream.close() != 0)
        fail(std::strerror(errno));
    mHeld = std::vector<char>();
    if (!mFailure.empty())
        throw HostError(cannotWriteMessage(mPath, mFailure + (mLeftover.empty() ? "" : " (and " + mLeftover + ")")));
    if (!mLeftover.empty())
        throw HostError(printablePath(mPath) + " is written, but " + mLeftover);
}

void OutputFile::commitFile()
{
    const CommitSignals waiting;
    // A file found is looked at and changed by one run at a time.
    const int locked = mWhere.kind == OutputDestination::Missing ? 0 : lockWhole(mWhere.file.get());
    const int error = locked == EINTR ? EINTR : makeWhole();
    const bool rewrites = error != 0 && mWhere.kind == OutputDestination::Regular && rewriteGetsPast(error);
    const std::string why = rewrites ? rewrite(locked == EAGAIN, error) : error != 0 ? std::strerror(error) : "";
    if (!why.empty())
        fail(why);
    mWhere.file.reset();   // and with it the lock
}

// A new file, whole and on the disk before its name is: linked to a name still
// free, or put in place of the file found where nothing is lost. 0, or why not.
int OutputFile::makeWhole()
{
    const int folder = mWhere.folder.get();
    const int old = mWhere.file.get();
    const bool replaces = mWhere.kind == OutputDestination::Regular;
    struct stat now {};
    if (replaces && (::fstat(old, &now) != 0 || now.st_nlink != 1 || !nameLeadsTo(folder, mWhere.name, now)))
        return ESTALE;
    ReplacementFile file(folder, replaces ? 0600 : 0666);
    WriteSignals signals;
    int error = file.error();
    error = error ? error : (!replaces || file.takeFlagsOf(old) ? 0 : errno);
    error = error ? error : (signals.writeAll(file.get(), mHeld.data(), mHeld.size(), 0) ? 0 : errno);
    error = error ? error : (!replaces || file.takeAttributesOf(old) ? 0 : errno);
    error = error ? error : (flushed(::fsync(file.get())) ? 0 : errno);
    error = error ? error : (replaces ? file.exchangeWith(mWhere.name, old) : file.linkAs(mWhere.name));
    file.discard();
    const std::string unflushed = error == 0 ? syncFolder(folder) : "";
    mLeftover = file.leftover() + (file.leftover().empty() || unflushed.empty() ? "" : "; ") + unflushed;
    return error;
}

// The one road into a rewrite in place: "" once the file holds the picture, else why not.
std::string OutputFile::rewrite(bool afterAnotherRun, int why)
{
    // A file that lost its last name meanwhile would take the picture out of
    // every folder's reach (lost to another run's replace, after its lock).
    struct stat now {};
    if (mWhere.info.st_nlink > 0 && ::fstat(mWhere.file.get(), &now) == 0 && now.st_nlink == 0)
        return afterAnotherRun ? "the file was replaced by another run meanwhile"
                               : "the file was removed while the picture was made";
    return rewriteInPlace(mWhere.file.get(), mHeld.data(), mHeld.size(), why == ENOSPC || why == EDQUOT ? why : 0);
}

} // namespace TamrelHost
