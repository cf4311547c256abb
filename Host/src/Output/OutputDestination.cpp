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

// Points `where` at `path`, from `from`: its folder part ("." for none) and last part.
void placeAt(OutputDestination& where, int from, const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const bool bare = slash == std::string::npos;
    where.folder.reset(openRetrying(from, bare ? "." : path.substr(0, slash == 0 ? 1 : slash), O_PATH | O_DIRECTORY));
    where.name = bare ? path : path.substr(slash + 1);
}

HostError cannotWrite(const std::string& path, int error)
{
    return HostError(cannotWriteMessage(path, std::strerror(error)));
}

// Whether `folder`, on /proc, is this process's descriptor folder: the
// "fd" of its own process folder (/proc/PID) or of one of its threads'
// (/proc/PID/task/TID), wherever the process file system is mounted.
bool isOwnDescriptorFolder(int folder)
{
    const auto same = [folder](const char* one, const char* other) {
        struct stat first {}, second {};
        return ::fstatat(folder, one, &first, 0) == 0 && ::fstatat(folder, other, &second, 0) == 0
               && sameFile(first, second);
    };
    return same(".", "../fd") && (same("..", "../../self") || same("../..", "../../../../self/task"));
}

// The number `name` is, in decimal digits, no sign, no leading zero (as
// descriptors are named); else kNotADescriptorName.
int numberIn(const std::string& name)
{
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos
        || (name.size() > 1 && name[0] == '0'))
        return kNotADescriptorName;
    return std::stoi(name);
}

// The descriptor a shell's own name spells ("/dev/stdout", "/dev/fd/3",
// doubled slashes taken as one), known without /proc.
int spelledDescriptor(const std::string& path)
{
    std::string plain;
    for (const char c : path)
        if (c != '/' || plain.empty() || plain.back() != '/')
            plain += c;
    const char* const standard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int number = STDIN_FILENO; number <= STDERR_FILENO; ++number)
        if (plain == standard[number])
            return number;
    return plain.rfind("/dev/fd/", 0) == 0 ? numberIn(plain.substr(8)) : kNotADescriptorName;
}

// The descriptor `path` names, by its spelling or its folder, or through
// the text of the links at its end, as deep as the kernel goes. Else
// kNotADescriptorName, with where the links end in `where`'s folder and
// name, and its status (zeroes for nothing) in `end`; a link of /proc's own
// is an end. `guarded` where a link was one the kernel may guard: in a
// sticky folder others may write, owned by neither the follower nor the
// folder's owner.
int followLinks(const std::string& path, OutputDestination& where, struct stat& end, bool& guarded)
{
    std::string text = path;
    std::string read(PATH_MAX, '\0');
    for (int depth = 0;; ++depth) {
        if (const int spelled = spelledDescriptor(text); spelled != kNotADescriptorName)
            return spelled;
        const FileDescriptor from(std::move(where.folder));
        placeAt(where, from.isOpen() ? from.get() : AT_FDCWD, text);
        // On /proc a link is the kernel's own, not text to follow.
        struct statfs system {};
        const bool proc = ::fstatfs(where.folder.get(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
        if (proc && numberIn(where.name) != kNotADescriptorName && isOwnDescriptorFolder(where.folder.get()))
            return numberIn(where.name);
        end = {};
        const int flags = AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH;   // "x/" is x
        if (!where.folder.isOpen() || ::fstatat(where.folder.get(), where.name.c_str(), &end, flags) != 0
            || !S_ISLNK(end.st_mode) || proc)
            return kNotADescriptorName;
        struct stat in {};
        guarded = guarded || ::fstat(where.folder.get(), &in) != 0
                  || ((in.st_mode & S_ISVTX) && (in.st_mode & S_IWOTH) && end.st_uid != ::geteuid()
                      && end.st_uid != in.st_uid);
        const ssize_t length = depth < 40 ? ::readlinkat(where.folder.get(), where.name.c_str(), &read[0], read.size()) : -1;
        if (length < 0 || static_cast<size_t>(length) >= read.size())
            throw cannotWrite(path, depth == 40 ? ELOOP : length < 0 ? errno : ENAMETOOLONG);
        text.assign(read, 0, static_cast<size_t>(length));
    }
}

// `name` in `folder` opened for writing without waiting on it, only while
// it leads to the file `found` (else ESTALE), looked at first so that
// nothing else is opened (a device, or a pipe whose reader would see a
// writer leave).
FileDescriptor openIfStill(int folder, const std::string& name, const struct stat& found)
{
    struct stat info {};
    const bool looked = ::fstatat(folder, name.c_str(), &info, 0) == 0;
    const bool still = looked && sameFile(info, found);
    FileDescriptor opened(still ? openRetrying(folder, name, O_WRONLY | O_NOCTTY | O_NONBLOCK) : -1);
    if (opened.isOpen() && (::fstat(opened.get(), &info) != 0 || !sameFile(info, found)))
        opened.reset();
    if (!opened.isOpen() && looked && !sameFile(info, found))
        errno = ESTALE;
    const int flags = opened.isOpen() ? ::fcntl(opened.get(), F_GETFL) : 0;
    if (opened.isOpen() && (flags < 0 || ::fcntl(opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0))
        opened.reset();
    return opened;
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
    // A few tries, for a name that comes, goes or changes between the looks.
    for (int attempt = 0; attempt < 4; ++attempt) {
        OutputDestination where;
        struct stat end {};
        bool guarded = false;
        const int number = path == "-" ? STDOUT_FILENO : followLinks(path, where, end, guarded);
        // A guarded link to a file or a descriptor's name is followed where
        // the kernel follows it (below, or here); to no file, never.
        if (guarded && (number == kNotADescriptorName ? end.st_ino == 0
                        : !FileDescriptor(openRetrying(AT_FDCWD, path, O_PATH)).isOpen() && errno == EACCES))
            throw cannotWrite(path, EACCES);
        if (number != kNotADescriptorName) {
            where.kind = Given;
            where.given = GivenDescriptors::forWriting(number);
            if (where.given < 0 || ::fstat(where.given, &where.info) != 0)
                throw cannotWrite(path, where.given < 0 ? EBADF : errno);
            return where;
        }
        FileDescriptor found(openRetrying(AT_FDCWD, path, O_PATH));
        if (!found.isOpen() && errno != ENOENT)
            throw cannotWrite(path, errno);
        if (!found.isOpen() && end.st_ino == 0) {
            // A new name where the links ended: its folder must take one,
            // as a write there would find.
            if (!where.folder.isOpen() || where.name.empty()
                || ::faccessat(where.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
                throw cannotWrite(path, errno);
            return where;   // Missing, as made
        }
        // What the kernel found is where the links ended, or it changed
        // between the looks.
        if (!found.isOpen() || ::fstat(found.get(), &where.info) != 0
            || (!S_ISLNK(end.st_mode) && !sameFile(end, where.info)))
            continue;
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
            // Held, so that its inode number, compared at the open, is no newcomer's.
            where.kind = Pipe;
            where.file = std::move(found);
            return where;
        }
        // A file or a device, opened for writing now.
        where.file = openIfStill(where.folder.get(), where.name, where.info);
        if (!where.file.isOpen() && errno != ENOENT && errno != ESTALE)
            throw cannotWrite(path, errno);
        if (!where.file.isOpen())
            continue;
        where.kind = S_ISREG(type) ? Regular : Device;
        if (where.kind == Regular)
            placeAt(where, AT_FDCWD, path);
        return where;
    }
    throw cannotWrite(path, EAGAIN);
}

int OutputDestination::openPipe() const
{
    // Never waited on in the open: it might wait for ever on a pipe that
    // lost its name, or on another; its reader is looked for every little while.
    FileDescriptor pipe;
    const timespec pause {0, 20 * 1000 * 1000};
    while (!(pipe = openIfStill(folder.get(), name, info)).isOpen() && errno == ENXIO)
        ::nanosleep(&pause, nullptr);
    if (!pipe.isOpen() && errno == ESTALE)
        errno = ENXIO;
    return pipe.release();
}

} // namespace TamrelHost
