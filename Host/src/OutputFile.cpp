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

std::string reasonOf(int error)
{
    return std::strerror(error);
}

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

bool OutputFile::isStream() const
{
    const OutputDestination::Kind kind = mWhere.kind;
    return kind == OutputDestination::Given || kind == OutputDestination::Device || kind == OutputDestination::Pipe;
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!mFailure.empty())
        return false;
    const char* bytes = static_cast<const char*>(data);
    mHeld.insert(mHeld.end(), bytes, bytes + size);
    return !isStream() || mHeld.size() < kHeldBytes || flushStream();
}

void OutputFile::fail(const std::string& why)
{
    if (mFailure.empty())
        mFailure = why.empty() ? "write failed" : why;
}

bool OutputFile::leadsTo(int descriptor) const
{
    struct stat other {};
    const bool found = mWhere.kind != OutputDestination::Missing && mWhere.kind != OutputDestination::Dangling;
    return found && ::fstat(descriptor, &other) == 0 && sameFile(other, mWhere.info);
}

// Where streamed bytes go. A pipe is opened for writing at its first
// bytes, through the descriptor found (the process's descriptor folder
// reaches it); without that folder, by its path, and kept only if it is
// the pipe found.
int OutputFile::streamDescriptor()
{
    if (mWhere.kind == OutputDestination::Given)
        return mWhere.given;
    if (mStream.isOpen())
        return mStream.get();
    const int flags = O_WRONLY | O_NOCTTY;
    mStream.reset(openRetrying(AT_FDCWD, "/proc/self/fd/" + std::to_string(mWhere.file.get()), flags));
    if (!mStream.isOpen() && errno == ENOENT) {
        mStream.reset(openRetrying(AT_FDCWD, mPath, flags));
        struct stat opened {};
        if (mStream.isOpen() && (::fstat(mStream.get(), &opened) != 0 || !sameFile(opened, mWhere.info))) {
            mStream.reset();
            errno = ENXIO;
        }
    }
    return mStream.get();
}

bool OutputFile::flushStream()
{
    if (mFailure.empty() && !mHeld.empty()) {
        WriteSignals signals;
        const int descriptor = streamDescriptor();
        if (descriptor < 0 || !signals.writeAll(descriptor, mHeld.data(), mHeld.size()))
            fail(reasonOf(errno));
    }
    mHeld.clear();
    return mFailure.empty();
}

void OutputFile::commit()
{
    if (mFailure.empty()) {
        if (!isStream())
            commitFile();
        else if (flushStream() && mStream.close() != 0)
            fail(reasonOf(errno));
    }
    mHeld = std::vector<char>();
    if (!mFailure.empty())
        throw HostError(cannotWriteMessage(mPath, mFailure));
}

void OutputFile::commitFile()
{
    const CommitSignals waiting;
    switch (mWhere.kind) {
    case OutputDestination::Missing: linkNewFile(); return;
    case OutputDestination::Dangling:
        if (!openThroughLink())
            return;
        break;
    default:
        if (replaceWhole())
            return;
        break;
    }
    rewrite();
}

int OutputFile::writeHeld(int descriptor)
{
    WriteSignals signals;
    return signals.writeAllAt(descriptor, mHeld.data(), mHeld.size(), 0) ? 0 : errno;
}

// A new file, whole and on the disk before its name is.
void OutputFile::linkNewFile()
{
    ReplacementFile file(mWhere.folder.get(), 0666);
    int error = file.error();
    error = error ? error : writeHeld(file.get());
    error = error ? error : (flushed(::fsync(file.get())) ? 0 : errno);
    error = error ? error : file.linkAs(mWhere.name);
    if (error != 0)
        fail(reasonOf(error));
    else
        syncFolder(mWhere.folder.get());
}

// The file found replaced by a new one where nothing is lost; false when
// it is to be rewritten in place instead.
bool OutputFile::replaceWhole()
{
    const int folder = mWhere.folder.get();
    struct stat now {};
    if (folder < 0 || ::fstat(mWhere.file.get(), &now) != 0 || now.st_nlink != 1
        || !nameLeadsTo(folder, mWhere.name, now))
        return false;
    ReplacementFile file(folder, 0600);
    if (file.error() != 0 || writeHeld(file.get()) != 0 || !file.takeAttributesOf(mWhere.file.get())
        || !flushed(::fsync(file.get())) || file.exchangeWith(mWhere.name, now) != 0)
        return false;
    syncFolder(folder);
    return true;
}

// The file a link that led to no file leads to now: made through it by the
// kernel if there is still none.
bool OutputFile::openThroughLink()
{
    const int folder = mWhere.folder.get();
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK;
    FileDescriptor file(openRetrying(folder, mWhere.name, flags));
    if (!file.isOpen() && errno == ENOENT) {
        file.reset(openRetrying(folder, mWhere.name, flags | O_CREAT, 0666));
        mMadeThroughLink = file.isOpen();
    }
    if (!file.isOpen() || ::fstat(file.get(), &mWhere.info) != 0) {
        fail(reasonOf(errno));
        return false;
    }
    mWhere.file = std::move(file);
    if (!S_ISREG(mWhere.info.st_mode)) {
        fail(reasonOf(EEXIST));
        return false;
    }
    return true;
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
    const RewriteOutcome outcome = rewriteInPlace(mWhere.file.get(), mHeld.data(), mHeld.size());
    if (outcome.error == 0)
        return;
    if (mMadeThroughLink) {
        // Made for this picture, it holds nothing else: it goes again.
        const LinkTarget made = linkTarget(mWhere.folder.get(), mWhere.name);
        if (made.folder.isOpen() && nameLeadsTo(made.folder.get(), made.name, mWhere.info))
            ::unlinkat(made.folder.get(), made.name.c_str(), 0);
        fail(reasonOf(outcome.error));
        return;
    }
    std::string why = reasonOf(outcome.error);
    if (outcome.partial)
        why += " (the file may hold part of the new picture)";
    if (outcome.cutBackError != 0)
        why += " (and the file could not be cut back to its old size: " + reasonOf(outcome.cutBackError) + ")";
    fail(why);
}

} // namespace TamrelHost
