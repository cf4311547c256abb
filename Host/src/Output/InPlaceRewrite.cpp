#include "InPlaceRewrite.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "WriteSignals.h"

namespace TamrelHost {

namespace {

const char kPartial[] = " (the file may hold part of the new picture)";

// Room for `size` bytes from the start, the length unchanged: 0, also
// where the file system cannot reserve, or the error (a full disk, a quota).
int reserve(int descriptor, off_t size, WriteSignals& signals)
{
    int reserved;
    do
        reserved = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size);
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS)
        return 0;
    signals.noteError(errno);
    return errno;
}

// The failure `error` before any old byte changed, for a file that may
// have grown past its `old` size in length or room: cut back to it, room
// given back. A failed cut-back is said where the length is not the old.
std::string cutBack(int descriptor, off_t old, int error)
{
    std::string why = std::strerror(error);
    int cut;
    do
        cut = ::ftruncate(descriptor, old);
    while (cut != 0 && errno == EINTR);
    const int cutError = errno;
    struct stat now {};
    if (cut != 0 && (::fstat(descriptor, &now) != 0 || now.st_size != old))
        why += " (and the file could not be cut back to its old size: " + std::string(std::strerror(cutError)) + ")";
    return why;
}

// A write by a user without the right to keep them clears set-id bits:
// those it cleared go back, unless the mode was changed otherwise meanwhile.
void giveBackSetIdBits(int descriptor, mode_t was)
{
    struct stat now {};
    if (::fstat(descriptor, &now) != 0 || (now.st_mode & 01777) != (was & 01777))
        return;
    const mode_t cleared = was & 06000 & ~now.st_mode;
    if (cleared != 0)
        ::fchmod(descriptor, (now.st_mode & 07777) | cleared);
}

} // namespace

std::string rewriteInPlace(int descriptor, const char* data, size_t size)
{
    WriteSignals signals;
    struct stat old {};
    int flags = 0;
    if (::fstat(descriptor, &old) != 0)
        return std::strerror(errno);
    // The kernel checks these at the open only; they may be newer.
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)))
        return std::strerror(EPERM);
    const off_t newSize = static_cast<off_t>(size);
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && static_cast<rlim_t>(newSize) > limit.rlim_cur)
        return std::strerror(EFBIG);
    const bool grows = newSize > old.st_size;
    const int refused = size > 0 ? reserve(descriptor, newSize, signals) : 0;
    if (refused != 0)
        return grows ? cutBack(descriptor, old.st_size, refused) : std::strerror(refused);
    // Past the old end first, and flushed: bytes that overwrite nothing.
    const size_t oldSize = static_cast<size_t>(old.st_size);
    if (grows
        && (!signals.writeAll(descriptor, data + oldSize, size - oldSize, old.st_size)
            || !flushed(::fdatasync(descriptor))))
        return cutBack(descriptor, old.st_size, errno);
    size_t overwritten = 0;
    if (!signals.writeAll(descriptor, data, std::min(size, oldSize), 0, &overwritten)) {
        const int error = errno;
        if (overwritten > 0)
            return std::strerror(error) + std::string(kPartial);
        return grows ? cutBack(descriptor, old.st_size, error) : std::strerror(error);
    }
    if (newSize < old.st_size && ::ftruncate(descriptor, newSize) != 0)
        return std::strerror(errno) + std::string(kPartial);
    giveBackSetIdBits(descriptor, old.st_mode);
    if (!flushed(::fsync(descriptor)))
        return std::strerror(errno) + std::string(kPartial);
    return "";
}

} // namespace TamrelHost
