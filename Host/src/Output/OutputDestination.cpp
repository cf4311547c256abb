#include "OutputDestination.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "TamrelHost/GivenDescriptors.h"
#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

constexpr int kNotADescriptorName = -1;

// The path's folder part ("." for none) and its last part.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

HostError cannotWrite(const std::string& path, int error)
{
    return HostError(cannotWriteMessage(path, std::strerror(error)));
}

int openFolder(const std::string& path)
{
    return openRetrying(AT_FDCWD, folderOf(path), O_PATH | O_DIRECTORY);
}

// Whether `folder` is this process's descriptor folder: the "fd" of its
// own process folder (/proc/PID) or of one of its threads'
// (/proc/PID/task/TID), wherever the process file system is mounted.
bool isOwnDescriptorFolder(int folder)
{
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0 || system.f_type != PROC_SUPER_MAGIC)
        return false;
    const auto same = [folder](const char* one, const char* other) {
        struct stat first {}, second {};
        return ::fstatat(folder, one, &first, 0) == 0 && ::fstatat(folder, other, &second, 0) == 0
               && sameFile(first, second);
    };
    return same(".", "../fd") && (same("..", "../../self") || same("../..", "../../../../self/task"));
}

// The descriptor `path` names, or kNotADescriptorName. The shells' own
// names are known by their spelling (so they need no /proc); any other
// path by where its folder leads.
int namedDescriptor(const std::string& path)
{
    if (path == "-")
        return STDOUT_FILENO;
    std::string plain;   // doubled slashes taken as one
    for (const char c : path)
        if (c != '/' || plain.empty() || plain.back() != '/')
            plain += c;
    const char* const standard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int number = STDIN_FILENO; number <= STDERR_FILENO; ++number)
        if (plain == standard[number])
            return number;
    // Decimal digits, no sign, no leading zero.
    const std::string digits = nameOf(plain);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos
        || (digits.size() > 1 && digits[0] == '0'))
        return kNotADescriptorName;
    const int number = std::stoi(digits);
    if (folderOf(plain) == "/dev/fd")
        return number;
    const FileDescriptor folder(openFolder(path));
    return folder.isOpen() && isOwnDescriptorFolder(folder.get()) ? number : kNotADescriptorName;
}

// `path` opened for writing without waiting on it, kept only if it is
// still the file `found` (else ESTALE).
FileDescriptor openIfStill(const std::string& path, const struct stat& found)
{
    FileDescriptor opened(openRetrying(AT_FDCWD, path, O_WRONLY | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (opened.isOpen() && (::fstat(opened.get(), &info) != 0 || !sameFile(info, found))) {
        opened.reset();
        errno = ESTALE;
    }
    const int flags = opened.isOpen() ? ::fcntl(opened.get(), F_GETFL) : 0;
    if (opened.isOpen() && (flags < 0 || ::fcntl(opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0))
        opened.reset();
    return opened;
}

// Nothing at the end of `path`: a new name in its folder, or where a link
// that leads to no file led, followed by its text (links within as deep
// as the kernel goes). False when something came to the name meanwhile.
bool findMissing(const std::string& path, OutputDestination& where)
{
    where.folder.reset(openFolder(path));
    where.name = nameOf(path);
    std::string text(PATH_MAX, '\0');
    struct stat entry {};
    for (int depth = 0; where.folder.isOpen()
                        && ::fstatat(where.folder.get(), where.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
         ++depth) {
        if (!S_ISLNK(entry.st_mode))
            return false;
        // In a sticky folder others may write, as the kernel guards links:
        // followed only where the follower or the folder's owner owns it.
        struct stat in {};
        if (::fstat(where.folder.get(), &in) != 0 || ((in.st_mode & S_ISVTX) && (in.st_mode & S_IWOTH)
                                                      && entry.st_uid != ::geteuid() && entry.st_uid != in.st_uid))
            throw cannotWrite(path, EACCES);
        const ssize_t length = depth < 40 ? ::readlinkat(where.folder.get(), where.name.c_str(), &text[0], text.size()) : -1;
        if (length < 0 || static_cast<size_t>(length) >= text.size())
            throw cannotWrite(path, depth == 40 ? ELOOP : length < 0 ? errno : ENAMETOOLONG);
        const std::string leadsTo(text, 0, static_cast<size_t>(length));
        where.folder.reset(openRetrying(where.folder.get(), folderOf(leadsTo), O_PATH | O_DIRECTORY));
        where.name = nameOf(leadsTo);
    }
    // The folder must take a new name, as a write there would find.
    if (!where.folder.isOpen() || errno != ENOENT || where.name.empty()
        || ::faccessat(where.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        throw cannotWrite(path, where.name.empty() ? ENOENT : errno);
    where.kind = OutputDestination::Missing;
    return true;
}

} // namespace

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool nameLeadsTo(int folder, const std::string& name, const struct stat& file, struct stat* named)
{
    struct stat found {};
    named = named ? named : &found;
    return ::fstatat(folder, name.c_str(), named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(*named, file);
}

int openRetrying(int folder, const std::string& path, int flags, mode_t mode)
{
    int descriptor;
    do
        descriptor = ::openat(folder, path.c_str(), flags | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

std::string cannotWriteMessage(const std::string& path, const std::string& why)
{
    return "cannot write " + (path == "-" ? std::string("standard output") : printablePath(path)) + ": " + why;
}

OutputDestination OutputDestination::open(const std::string& path)
{
    OutputDestination where;
    const int number = namedDescriptor(path);
    if (number != kNotADescriptorName) {
        where.kind = Given;
        where.given = GivenDescriptors::forWriting(number);
        if (where.given < 0 || ::fstat(where.given, &where.info) != 0)
            throw cannotWrite(path, where.given < 0 ? EBADF : errno);
        return where;
    }
    // A few tries, for a name that comes, goes or changes between the looks.
    for (int attempt = 0; attempt < 4; ++attempt) {
        FileDescriptor found(openRetrying(AT_FDCWD, path, O_PATH));
        if (!found.isOpen()) {
            if (errno != ENOENT)
                throw cannotWrite(path, errno);
            if (findMissing(path, where))
                return where;
            continue;
        }
        if (::fstat(found.get(), &where.info) != 0)
            throw cannotWrite(path, errno);
        where.given = GivenDescriptors::forWritingTo(where.info);
        if (where.given >= 0) {
            where.kind = Given;
            return where;
        }
        const mode_t type = where.info.st_mode;
        if (S_ISDIR(type))
            throw HostError(cannotWriteMessage(path, "it is a folder"));
        if (S_ISSOCK(type))
            throw cannotWrite(path, ENXIO);
        if (S_ISFIFO(type)) {
            // Opened for writing at the first bytes: a reader sees no
            // writer come and go before the picture is ready.
            if (::faccessat(found.get(), "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0 && errno != EINVAL
                && errno != ENOSYS)
                throw cannotWrite(path, errno);
            where.kind = Pipe;
            where.file = std::move(found);
            return where;
        }
        // A file or a device, opened for writing now.
        where.file = openIfStill(path, where.info);
        if (!where.file.isOpen() && errno != ENOENT && errno != ESTALE)
            throw cannotWrite(path, errno);
        if (!where.file.isOpen())
            continue;
        where.kind = S_ISREG(type) ? Regular : Device;
        if (where.kind == Regular) {
            where.folder.reset(openFolder(path));
            where.name = nameOf(path);
        }
        return where;
    }
    throw cannotWrite(path, EAGAIN);
}

int OutputDestination::openPipe(const std::string& path) const
{
    FileDescriptor pipe(openRetrying(AT_FDCWD, "/proc/self/fd/" + std::to_string(file.get()), O_WRONLY | O_NOCTTY));
    // Without the descriptor folder: by the path, its reader looked for
    // every little while as long as the path leads to the pipe found (an
    // open that waits might wait on another).
    for (bool byPath = !pipe.isOpen() && errno == ENOENT; byPath;) {
        pipe = openIfStill(path, info);
        struct stat now {};
        byPath = !pipe.isOpen() && errno == ENXIO && ::stat(path.c_str(), &now) == 0 && sameFile(now, info);
        const timespec pause {0, 20 * 1000 * 1000};
        if (byPath)
            ::nanosleep(&pause, nullptr);
    }
    if (!pipe.isOpen() && errno == ESTALE)
        errno = ENXIO;
    return pipe.release();
}

} // namespace TamrelHost
