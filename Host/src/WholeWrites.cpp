/*
 * Turns single write calls, which may take only part of the data, into whole ones. Each public
 * function wraps its system call in a lambda, and writeWhole repeats it from the first byte not
 * yet written.
 */
#include "WholeWrites.h"

#include <unistd.h>

#include <cerrno>

namespace TamrelHost {

namespace {

template <typename Write>
bool writeWhole(const char* data, size_t size, WriteSignals& signals, const Write& write, size_t* written = nullptr)
{
    size_t done = 0;
    int error = 0;
    while (done < size && error == 0) {
        // An interrupted call leaves `error` at 0, so the same bytes are tried again. A return of
        // 0 becomes EIO, as repeating it might never end.
        const ssize_t went = write(data + done, size - done, done);
        if (went > 0)
            done += static_cast<size_t>(went);
        else if (went == 0 || errno != EINTR)
            error = went < 0 ? errno : EIO;
    }
    // Added on failure too, so the caller learns how much went in.
    if (written)
        *written += done;
    if (error == 0)
        return true;
    signals.noteError(error);
    errno = error;
    return false;
}

} // namespace

bool writeAll(int descriptor, const char* data, size_t size, WriteSignals& signals)
{
    return writeWhole(data, size, signals,
                      [&](const char* from, size_t count, size_t) { return ::write(descriptor, from, count); });
}

bool writeAllAt(int descriptor, const char* data, size_t size, off_t offset, WriteSignals& signals,
                size_t* written)
{
    return writeWhole(
        data, size, signals,
        [&](const char* from, size_t count, size_t done) {
            return ::pwrite(descriptor, from, count, offset + static_cast<off_t>(done));
        },
        written);
}

} // namespace TamrelHost
