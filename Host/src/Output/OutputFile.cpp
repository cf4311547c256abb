#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CommitSignals.h"
#include "InPlaceRewrite.h"
#include "ReplacementFile.h"
#include "TamrelHost/HostError.h"
#include "WriteSignals.h"

namespace TamrelHost {

namespace {

// Bytes of a stream gathered before they go out in one write.
constexpr size_t kHeldBytes = 64 * 1024;

// The folder's entry for a file put in place on the disk too. A folder
// that cannot be flushed (or read) costs nothing but this guarantee.
void syncFolder(int folder)
{
    const FileDescriptor readable(openRetrying(folder, ".", O_RDONLY | O_DIRECTORY));
    if (readable.isOpen())
        ::fsync(readable.get());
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
    if (mFailure.empty()) {
        if (mWhere.isFile())
            commitFile();
        else if (flushStream() && mStream.close() != 0)
            fail(std::strerror(errno));
    }
    mHeld = std::vector<char>();
    if (!mFailure.empty())
        throw HostError(cannotWriteMessage(mPath, mFailure + (mLeftover.empty() ? "" : " (and " + mLeftover + ")")));
    if (!mLeftover.empty())
        throw HostError(printablePath(mPath) + " is written, but " + mLeftover);
}

void OutputFile::commitFile()
{
    const CommitSignals waiting;
    if (mWhere.kind == OutputDestination::Missing)
        linkNewFile();
    else if (!replaceWhole())
        rewrite();
    mWhere.file.reset();   // and with it a rewrite's lock
}

int OutputFile::writeHeld(int descriptor)
{
    WriteSignals signals;
    return signals.writeAll(descriptor, mHeld.data(), mHeld.size(), 0) ? 0 : errno;
}

// A new file, whole and on the disk before its name is.
void OutputFile::linkNewFile()
{
    ReplacementFile file(mWhere.folder.get(), 0666);
    int error = file.error();
    error = error ? error : writeHeld(file.get());
    error = error ? error : (flushed(::fsync(file.get())) ? 0 : errno);
    error = error ? error : file.linkAs(mWhere.name);
    file.discard();
    mLeftover = file.leftover();
    if (error != 0)
        fail(std::strerror(error));
    else
        syncFolder(mWhere.folder.get());
}

// The file found replaced by a new one where nothing is lost; false when
// it is to be rewritten in place instead.
bool OutputFile::replaceWhole()
{
    const int folder = mWhere.folder.get();
    const int old = mWhere.file.get();
    struct stat now {};
    if (folder < 0 || ::fstat(old, &now) != 0 || now.st_nlink != 1 || !nameLeadsTo(folder, mWhere.name, now))
        return false;
    ReplacementFile file(folder, 0600);
    const bool replaced = file.error() == 0 && file.takeFlagsOf(old) && writeHeld(file.get()) == 0
                          && file.takeAttributesOf(old) && flushed(::fsync(file.get()))
                          && file.exchangeWith(mWhere.name, old) == 0;
    file.discard();
    mLeftover = file.leftover();
    if (replaced)
        syncFolder(folder);
    return replaced;
}

// The one road into a rewrite in place.
void OutputFile::rewrite()
{
    // A file that lost its last name meanwhile would take the picture out
    // of every folder's reach.
    struct stat now {};
    if (mWhere.info.st_nlink > 0 && ::fstat(mWhere.file.get(), &now) == 0 && now.st_nlink == 0) {
        fail("the file was removed while the picture was made");
        return;
    }
    const std::string why = rewriteInPlace(mWhere.file.get(), mHeld.data(), mHeld.size());
    if (!why.empty())
        fail(why);
}

} // namespace TamrelHost
