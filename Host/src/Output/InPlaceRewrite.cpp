#include "InPlaceRewrite.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "WriteSignals.h"

namespace TamrelHost {

namespace {

const char kPartial[] = " (the file may hold part of the new picture)";
using Span = std::pair<off_t, off_t>;

// Room for `size` bytes from the start, the length unchanged: true, also
// where the file system cannot reserve; false for a full disk, a quota.
bool reserve(int descriptor, off_t size, WriteSignals& signals)
{
    int reserved;
    do
        reserved = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size);
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS)
        return true;
    signals.noteError(errno);
    return false;
}

// The holes of a file of `size` bytes, where the file system tells them:
// room reserved there, or taken by a write that failed, is new.
std::vector<Span> holesIn(int descriptor, off_t size)
{
    std::vector<Span> holes;
    for (off_t hole = ::lseek(descriptor, 0, SEEK_HOLE); hole >= 0 && hole < size;) {
        const off_t data = ::lseek(descriptor, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            break;
        holes.emplace_back(hole, data < 0 ? size : data);
        hole = data < 0 ? size : ::lseek(descriptor, data, SEEK_HOLE);
    }
    return holes;
}

// The failure `error` before any old byte changed: the `holes` the file
// had are punched again (they read as zeros either way), and a file that
// may have grown past its `old` size in length or room is cut back to it.
// A failed cut-back is said where the length is not the old.
std::string giveBackRoom(int descriptor, const std::vector<Span>& holes, off_t old, bool grew, int error)
{
    std::string why = std::strerror(error);
    for (const Span& hole : holes)
        ::fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, hole.first, hole.second - hole.first);
    int cut;
    do
        cut = grew ? ::ftruncate(descriptor, old) : 0;
    while (cut != 0 && errno == EINTR);
    const int cutError = errno;
    struct stat now {};
    if (cut != 0 && (::fstat(descriptor, &now) != 0 || now.st_size != old))
        why += " (and the file could not be cut back to its old size: " + std::string(std::strerror(cutError)) + ")";
    return why;
}

} // namespace

std::string rewriteInPlace(int descriptor, const char* data, size_t size, int noRoom)
{
    WriteSignals signals;
    struct stat old {};
    struct statfs system {};
    int flags = 0;
    if (::fstat(descriptor, &old) != 0)
        return std::strerror(errno);
    // The kernel checks these at the open only; they may be newer.
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)))
        return std::strerror(EPERM);
    if (noRoom != 0 && ::fstatfs(descriptor, &system) == 0 && system.f_type == BTRFS_SUPER_MAGIC
        && !(flags & FS_NOCOW_FL))
        return std::strerror(noRoom);
    const off_t newSize = static_cast<off_t>(size);
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && static_cast<rlim_t>(newSize) > limit.rlim_cur)
        return std::strerror(EFBIG);
    const bool grows = newSize > old.st_size;
    const std::vector<Span> holes = holesIn(descriptor, old.st_size);
    const size_t oldSize = static_cast<size_t>(old.st_size);
    size_t overwritten = 0;
    if ((size > 0 && !reserve(descriptor, newSize, signals))
        || (grows
            && (!signals.writeAll(descriptor, data + oldSize, size - oldSize, old.st_size)
                || !flushed(::fdatasync(descriptor))))
        || !signals.writeAll(descriptor, data, std::min(size, oldSize), 0, &overwritten))
        return overwritten > 0 ? std::strerror(errno) + std::string(kPartial)
                               : giveBackRoom(descriptor, holes, old.st_size, grows, errno);
    if ((newSize < old.st_size && ::ftruncate(descriptor, newSize) != 0) || !flushed(::fsync(descriptor)))
        return std::strerror(errno) + std::string(kPartial);
    return "";
}

} // namespace TamrelHost
