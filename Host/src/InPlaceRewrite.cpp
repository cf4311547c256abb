#include "InPlaceRewrite.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "WriteSignals.h"

namespace TamrelHost {

namespace {

// Whether a file of `size` bytes is within the process's file-size limit.
bool withinSizeLimit(off_t size)
{
    rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
           || static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// Room on the disk for `size` bytes from the start, the file's length
// unchanged. 0 when reserved or where the file system cannot reserve
// room, else the error that refuses it (a full disk, a quota).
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

// The failure `error` before any old byte changed: the file cut back to
// its old size, and whether that worked.
RewriteOutcome cutBack(int descriptor, off_t size, int error)
{
    RewriteOutcome outcome {error};
    while (::ftruncate(descriptor, size) != 0)
        if (errno != EINTR) {
            outcome.cutBackError = errno;
            break;
        }
    return outcome;
}

} // namespace

RewriteOutcome rewriteInPlace(int descriptor, const char* data, size_t size)
{
    WriteSignals signals;
    struct stat old {};
    if (::fstat(descriptor, &old) != 0)
        return RewriteOutcome {errno};
    const off_t newSize = static_cast<off_t>(size);
    if (!withinSizeLimit(newSize))
        return RewriteOutcome {EFBIG};
    const int refused = size > 0 ? reserve(descriptor, newSize, signals) : 0;
    if (refused != 0)
        return RewriteOutcome {refused};
    // Past the old end first, and flushed: bytes that overwrite nothing.
    if (newSize > old.st_size
        && (!signals.writeAllAt(descriptor, data + old.st_size, size - static_cast<size_t>(old.st_size), old.st_size)
            || !flushed(::fdatasync(descriptor))))
        return cutBack(descriptor, old.st_size, errno);
    size_t overwritten = 0;
    if (!signals.writeAllAt(descriptor, data, std::min(size, static_cast<size_t>(old.st_size)), 0, &overwritten)) {
        const int error = errno;
        if (overwritten == 0)
            return cutBack(descriptor, old.st_size, error);
        return RewriteOutcome {error, true};
    }
    if (newSize < old.st_size && ::ftruncate(descriptor, newSize) != 0)
        return RewriteOutcome {errno, true};
    // A write by a user without the right to keep them clears set-id bits.
    struct stat now {};
    if (::fstat(descriptor, &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
        ::fchmod(descriptor, old.st_mode & 07777);
    if (!flushed(::fsync(descriptor)))
        return RewriteOutcome {errno, true};
    return RewriteOutcome {};
}

} // namespace TamrelHost
