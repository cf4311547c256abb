#include "OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// Bytes gathered before they go out in one write.
constexpr size_t kHeldBytes = 64 * 1024;
// Links followed before giving up on a loop, as the kernel does.
constexpr int kMostLinks = 40;

HostError cannotWrite(const std::string& path, const std::string& why)
{
    return HostError("cannot write " + path + ": " + why);
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What a path leads to once its links are followed.
struct Destination {
    enum Kind { Missing, Regular, Folder, Other };
    std::string path;
    Kind kind = Missing;
    bool throughLink = false;
    mode_t mode = 0;
};

// Follows `path` through symbolic links to what they name. A relative link
// target counts from the link's own folder. Whatever cannot be looked at
// counts as missing: making the temporary there reports why.
Destination locate(const std::string& path)
{
    Destination where;
    where.path = path;
    // A folder, pipe or device as the kernel finds it, for links whose text
    // is not a path (/proc/self/fd/N of a pipe reads "pipe:[N]").
    struct stat followed {};
    if (::stat(path.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode)) {
        where.kind = S_ISDIR(followed.st_mode) ? Destination::Folder : Destination::Other;
        return where;
    }
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(where.path.c_str(), &info) != 0)
            return where;
        if (!S_ISLNK(info.st_mode)) {
            where.kind = S_ISREG(info.st_mode)   ? Destination::Regular
                         : S_ISDIR(info.st_mode) ? Destination::Folder
                                                 : Destination::Other;
            where.mode = info.st_mode & 0777;
            return where;
        }
        if (links == kMostLinks)
            throw cannotWrite(path, std::strerror(ELOOP));
        char target[PATH_MAX];
        const ssize_t length = ::readlink(where.path.c_str(), target, sizeof(target));
        if (length < 0 || static_cast<size_t>(length) >= sizeof(target))
            throw cannotWrite(path, std::strerror(length < 0 ? errno : ENAMETOOLONG));
        const std::string next(target, static_cast<size_t>(length));
        const std::string folder = folderOf(where.path);
        where.path = next[0] == '/' ? next : (folder == "/" ? "" : folder) + "/" + next;
        where.throughLink = true;
    }
}

// A new file beside `path`, in the same folder so that a rename puts it in
// place at once; -1 with errno set when it cannot be made.
int makeTemporaryBeside(const std::string& path, std::string& temporary)
{
    const std::string pattern = folderOf(path) + "/.tamrel-png-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor >= 0)
        temporary = name.data();
    return descriptor;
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

} // namespace

void OutputFile::check(const std::string& path)
{
    const Destination where = locate(path);
    if (where.kind == Destination::Folder)
        throw cannotWrite(path, "it is a folder");
    if (where.kind == Destination::Other) {
        if (::faccessat(AT_FDCWD, where.path.c_str(), W_OK, AT_EACCESS) != 0)
            throw cannotWrite(path, std::strerror(errno));
        return;
    }
    std::string temporary;
    const int descriptor = makeTemporaryBeside(where.path, temporary);
    if (descriptor < 0)
        throw cannotWrite(path, std::strerror(errno));
    ::close(descriptor);
    ::unlink(temporary.c_str());
}

OutputFile::OutputFile(const std::string& path) : mPath(path)
{
    const Destination where = locate(path);
    if (where.kind == Destination::Folder)
        throw cannotWrite(path, "it is a folder");
    if (where.kind == Destination::Other) {
        // Into the pipe or device as it is: no creating, no truncating.
        do
            mDescriptor = ::open(where.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (mDescriptor < 0 && errno == EINTR);
        if (mDescriptor < 0)
            throw cannotWrite(path, std::strerror(errno));
        return;
    }
    mTarget = where.path;
    // A file replaced through a link keeps its permissions; any other
    // gets the host's usual 0644.
    if (where.kind == Destination::Regular && where.throughLink)
        mMode = where.mode;
    mDescriptor = makeTemporaryBeside(mTarget, mTemporary);
    if (mDescriptor < 0)
        throw cannotWrite(path, std::strerror(errno));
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
    return mHeld.size() < kHeldBytes || flush();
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
    flush();
    if (mFailure.empty() && !mTemporary.empty())
        ::fchmod(mDescriptor, mMode);
    if (::close(mDescriptor) != 0)
        fail(std::strerror(errno));
    mDescriptor = -1;
    if (mFailure.empty() && !mTemporary.empty()) {
        if (std::rename(mTemporary.c_str(), mTarget.c_str()) == 0)
            mTemporary.clear();
        else
            fail(std::strerror(errno));
    }
    if (!mFailure.empty()) {
        abandon();
        throw cannotWrite(mPath, mFailure);
    }
}

void OutputFile::abandon()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    if (!mTemporary.empty())
        ::unlink(mTemporary.c_str());
    mTemporary.clear();
}

} // namespace TamrelHost
