#include "OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// Bytes gathered before they go out in one write.
constexpr size_t kHeldBytes = 64 * 1024;

HostError cannotWrite(const std::string& path, const std::string& why)
{
    return HostError(cannotWriteMessage(path, why));
}

HostError cannotWrite(const std::string& path, int error)
{
    return cannotWrite(path, std::strerror(error));
}

// A name beside `target` that no other writer is likely to have taken:
// O_EXCL makes sure, so it need not be secret.
std::string temporaryName(const std::string& target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned long long> made {0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long process = static_cast<unsigned long long>(::getpid());
    unsigned long long mixed =
        (static_cast<unsigned long long>(now.tv_nsec) ^ process << 32 ^ made.fetch_add(1)) * 0x9E3779B97F4A7C15ull;
    std::string name = folderOf(target) + "/.tamrel-png-";
    for (int letter = 0; letter < 6; ++letter, mixed /= sizeof(kLetters) - 1)
        name += kLetters[mixed % (sizeof(kLetters) - 1)];
    return name;
}

// A new file beside `target`, in the same folder so that a rename puts it
// in place at once, made with `mode` (less the umask) and named to
// `cleanup` before a signal can come between. -1 with errno set when it
// cannot be made.
int makeTemporaryBeside(const std::string& target, mode_t mode, std::string& temporary,
                        InterruptCleanup& cleanup)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target);
        InterruptCleanup::Hold hold;
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            temporary = name;
            cleanup.removeOnSignal(name);
            return descriptor;
        }
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary `descriptor` the owner, group and mode of the file
// it replaces; false when that is not allowed.
bool takeOverOwnership(int descriptor, const struct stat& replaced)
{
    struct stat made {};
    if (::fstat(descriptor, &made) != 0)
        return false;
    if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid)
        && ::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(descriptor, replaced.st_mode & 07777) == 0;
}

// Writes all `size` bytes; false with errno set on failure. A pipe whose
// reader has gone gives EPIPE here rather than a SIGPIPE that would end the
// program without a word: the signal is held back for this thread while
// writing, and one the write raised is taken off again.
bool writeAll(int descriptor, const char* data, size_t size)
{
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    int error = 0;
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    if (error == EPIPE && !pendingBefore) {
        const timespec now {};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return error == 0;
}

// The data of `descriptor` on the disk; a file system that keeps nothing
// to flush (EINVAL) counts as done.
bool syncData(int descriptor)
{
    return ::fsync(descriptor) == 0 || errno == EINVAL;
}

// The folder's entry for a renamed file on the disk too. A folder that
// cannot be flushed costs nothing but this guarantee.
void syncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

int openForWriting(const std::string& path)
{
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Throws unless `descriptor` is open for writing and not a folder.
void checkDescriptor(const std::string& path, int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        throw cannotWrite(path, errno);
    if ((flags & O_ACCMODE) == O_RDONLY)
        throw cannotWrite(path, EBADF);
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode))
        throw cannotWrite(path, "it is a folder");
}

// Throws what a write to `where` would give that can be known without
// writing; a new file is left to the making of its temporary.
void refuseWhatCannotBeWritten(const std::string& path, const OutputDestination& where)
{
    switch (where.kind) {
    case OutputDestination::Folder: throw cannotWrite(path, "it is a folder");
    case OutputDestination::Socket: throw cannotWrite(path, ENXIO);
    case OutputDestination::Descriptor: checkDescriptor(path, where.descriptor); return;
    case OutputDestination::Other:
    case OutputDestination::Regular:
        if (::faccessat(AT_FDCWD, where.path.c_str(), W_OK, AT_EACCESS) != 0)
            throw cannotWrite(path, errno);
        return;
    case OutputDestination::Missing: return;
    }
}

} // namespace

void OutputFile::check(const std::string& path)
{
    const OutputDestination where = OutputDestination::locate(path);
    refuseWhatCannotBeWritten(path, where);
    if (where.kind != OutputDestination::Missing)
        return;
    InterruptCleanup cleanup;
    std::string temporary;
    const int descriptor = makeTemporaryBeside(where.path, 0600, temporary, cleanup);
    if (descriptor < 0)
        throw cannotWrite(path, errno);
    ::close(descriptor);
    ::unlink(temporary.c_str());
}

OutputFile::OutputFile(const std::string& path) : mPath(path)
{
    const OutputDestination where = OutputDestination::locate(path);
    refuseWhatCannotBeWritten(path, where);
    switch (where.kind) {
    case OutputDestination::Descriptor:
        mWay = Way::Stream;
        mDescriptor = where.descriptor;
        mOwnsDescriptor = false;
        return;
    case OutputDestination::Other:
        // Into the pipe or device as it is: no creating, no truncating.
        mWay = Way::Stream;
        mDescriptor = openForWriting(where.path);
        if (mDescriptor < 0)
            throw cannotWrite(path, errno);
        return;
    case OutputDestination::Missing:
        mTarget = where.path;
        mDescriptor = makeTemporaryBeside(mTarget, 0666, mTemporary, mCleanup);
        if (mDescriptor < 0)
            throw cannotWrite(path, errno);
        return;
    case OutputDestination::Regular:
        mTarget = where.path;
        openReplacement(where);
        return;
    case OutputDestination::Folder:
    case OutputDestination::Socket:
        return;   // refused above
    }
}

void OutputFile::openReplacement(const OutputDestination& where)
{
    // A rename would leave the file's other names with the old picture.
    if (where.info.st_nlink > 1) {
        mWay = Way::InPlace;
        return;
    }
    mDescriptor = makeTemporaryBeside(mTarget, 0600, mTemporary, mCleanup);
    if (mDescriptor >= 0 && takeOverOwnership(mDescriptor, where.info))
        return;
    abandon();
    mWay = Way::InPlace;
}

OutputFile::~OutputFile()
{
    abandon();
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!mFailure.empty())
        return false;
    const char* bytes = static_cast<const char*>(data);
    mHeld.insert(mHeld.end(), bytes, bytes + size);
    return mWay == Way::InPlace || mHeld.size() < kHeldBytes || flush();
}

void OutputFile::fail(const std::string& why)
{
    if (mFailure.empty())
        mFailure = why.empty() ? "write failed" : why;
}

bool OutputFile::flush()
{
    if (mFailure.empty() && !mHeld.empty() && !writeAll(mDescriptor, mHeld.data(), mHeld.size()))
        fail(std::strerror(errno));
    mHeld.clear();
    return mFailure.empty();
}

void OutputFile::commit()
{
    if (mFailure.empty()) {
        switch (mWay) {
        case Way::Replace: commitReplacement(); break;
        case Way::InPlace: commitInPlace(); break;
        case Way::Stream: flush(); break;
        }
    }
    if (mOwnsDescriptor && mDescriptor >= 0 && ::close(mDescriptor) != 0)
        fail(std::strerror(errno));
    mDescriptor = -1;
    if (!mFailure.empty()) {
        abandon();
        throw cannotWrite(mPath, mFailure);
    }
}

void OutputFile::commitReplacement()
{
    // The data reaches the disk before the new name does: a power cut
    // leaves the old file or the whole new one.
    if (flush() && !syncData(mDescriptor))
        fail(std::strerror(errno));
    const int closed = ::close(mDescriptor);
    mDescriptor = -1;
    if (closed != 0)
        fail(std::strerror(errno));
    if (!mFailure.empty())
        return;
    {
        InterruptCleanup::Hold hold;
        if (std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
            fail(std::strerror(errno));
            return;
        }
        mCleanup.forget();
        mTemporary.clear();
    }
    syncFolder(folderOf(mTarget));
}

void OutputFile::commitInPlace()
{
    // Once the first byte is in, the rest must follow: the signals wait.
    InterruptCleanup::Hold hold;
    mDescriptor = openForWriting(mTarget);
    if (mDescriptor < 0) {
        fail(std::strerror(errno));
        return;
    }
    const off_t size = static_cast<off_t>(mHeld.size());
    // Room on the disk first, so that a full disk refuses the picture
    // before any of the old file is overwritten. A file system that cannot
    // reserve room is written all the same.
    if (::fallocate(mDescriptor, FALLOC_FL_KEEP_SIZE, 0, size) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        fail(std::strerror(errno));
        return;
    }
    if (!writeAll(mDescriptor, mHeld.data(), mHeld.size()) || ::ftruncate(mDescriptor, size) != 0
        || !syncData(mDescriptor))
        fail(std::strerror(errno));
    mHeld.clear();
}

void OutputFile::abandon()
{
    if (mOwnsDescriptor && mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    if (!mTemporary.empty())
        ::unlink(mTemporary.c_str());
    mTemporary.clear();
    mCleanup.forget();
}

} // namespace TamrelHost
