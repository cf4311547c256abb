#include "OutputDestination.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// Links followed before giving up on a loop, as the kernel does.
constexpr int kMostLinks = 40;

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `folder` is this process's descriptor folder: /proc/PID/fd, or
// /proc/PID/task/TID/fd, however it was reached (/dev/fd, /proc/self/fd,
// /proc/thread-self/fd).
bool isOwnDescriptorFolder(const std::string& folder)
{
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real))
        return false;
    const std::string found = real;
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (found == own + "/fd")
        return true;
    const std::string tasks = own + "/task/";
    return found.size() > tasks.size() + 3 && found.compare(0, tasks.size(), tasks) == 0
           && found.compare(found.size() - 3, 3, "/fd") == 0
           && found.find('/', tasks.size()) == found.size() - 3;
}

// The descriptor `path` names in the process's own descriptor folder, or -1.
int namedDescriptor(const std::string& path)
{
    if (path == "-")
        return STDOUT_FILENO;
    const std::string name = nameOf(path);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return isOwnDescriptorFolder(folderOf(path)) ? std::atoi(name.c_str()) : -1;
}

OutputDestination::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return OutputDestination::Regular;
    if (S_ISDIR(mode))
        return OutputDestination::Folder;
    if (S_ISSOCK(mode))
        return OutputDestination::Socket;
    return OutputDestination::Other;
}

} // namespace

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string cannotWriteMessage(const std::string& path, const std::string& why)
{
    return "cannot write " + (path == "-" ? std::string("standard output") : path) + ": " + why;
}

OutputDestination OutputDestination::locate(const std::string& path)
{
    OutputDestination where;
    where.path = path;
    for (int links = 0;; ++links) {
        where.descriptor = namedDescriptor(where.path);
        if (where.descriptor >= 0) {
            where.kind = Descriptor;
            return where;
        }
        // What the kernel finds at the end of the links, for those whose
        // text is not a path (another process's /proc/PID/fd/N of a pipe
        // reads "pipe:[N]"): anything but a regular file is used as it is.
        struct stat followed {};
        if (::stat(where.path.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode)) {
            where.kind = kindOf(followed.st_mode);
            where.info = followed;
            return where;
        }
        struct stat info {};
        if (::lstat(where.path.c_str(), &info) != 0) {
            // Missing is a new file; anything else no write would get past.
            if (errno != ENOENT)
                throw HostError(cannotWriteMessage(path, std::strerror(errno)));
            where.kind = Missing;
            return where;
        }
        if (!S_ISLNK(info.st_mode)) {
            where.kind = kindOf(info.st_mode);
            where.info = info;
            return where;
        }
        if (links == kMostLinks)
            throw HostError(cannotWriteMessage(path, std::strerror(ELOOP)));
        char target[PATH_MAX];
        const ssize_t length = ::readlink(where.path.c_str(), target, sizeof(target));
        if (length < 0 || static_cast<size_t>(length) >= sizeof(target))
            throw HostError(cannotWriteMessage(path, std::strerror(length < 0 ? errno : ENAMETOOLONG)));
        const std::string next(target, static_cast<size_t>(length));
        const std::string folder = folderOf(where.path);
        where.path = next[0] == '/' ? next : (folder == "/" ? "" : folder) + "/" + next;
    }
}

} // namespace TamrelHost
