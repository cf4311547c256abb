#include "InPlaceRewrite.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "InterruptCleanup.h"
#include "WholeWrites.h"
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
// unchanged. 0 when reserved, ENOTSUP where the file system cannot reserve
// room, else the error that refuses it (a full disk, a quota).
int reserve(int descriptor, off_t size, WriteSignals& signals)
{
    int reserved;
    do
        reserved = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size);
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return 0;
    signals.noteError(errno);
    return errno == EOPNOTSUPP || errno == ENOSYS ? ENOTSUP : errno;
}

RewriteOutcome failed(bool partial)
{
    return RewriteOutcome{errno, partial};
}

} // namespace

RewriteOutcome rewriteInPlace(int descriptor, const char* data, size_t size)
{
    const InterruptCleanup::Hold hold;
    WriteSignals signals;
    struct stat old {};
    if (::fstat(descriptor, &old) != 0)
        return failed(false);
    const off_t newSize = static_cast<off_t>(size);
    if (!withinSizeLimit(newSize))
        return RewriteOutcome{EFBIG, false};
    if (size > 0) {
        const int reserved = reserve(descriptor, newSize, signals);
        if (reserved != 0 && reserved != ENOTSUP)
            return RewriteOutcome{reserved, false};
    }
    // Past the old end first: bytes that overwrite nothing, so that running
    // out of room there still leaves the old content, trimmed back.
    if (newSize > old.st_size
        && !writeAllAt(descriptor, data + old.st_size, size - static_cast<size_t>(old.st_size), old.st_size,
                       signals)) {
        const int error = errno;
        while (::ftruncate(descriptor, old.st_size) != 0 && errno == EINTR) {
        }
        return RewriteOutcome{error, false};
    }
    const size_t overwritten = std::min(size, static_cast<size_t>(old.st_size));
    if (!writeAllAt(descriptor, data, overwritten, 0, signals))
        return failed(true);
    if (newSize < old.st_size && ::ftruncate(descriptor, newSize) != 0)
        return failed(true);
    // A file system that keeps nothing to flush (EINVAL) is done.
    if (::fsync(descriptor) != 0 && errno != EINVAL)
        return failed(true);
    return RewriteOutcome{};
}

} // namespace TamrelHost
