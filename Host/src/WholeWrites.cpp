#include "WholeWrites.h"

#include <unistd.h>

#include <cerrno>

namespace TamrelHost {

namespace {

template <typename Write> bool writeWhole(const char* data, size_t size, WriteSignals& signals, const Write& write)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t written = write(data + done, size - done, done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            errno = written < 0 ? errno : EIO;
            signals.noteError(errno);
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool writeAll(int descriptor, const char* data, size_t size, WriteSignals& signals)
{
    return writeWhole(data, size, signals,
                      [&](const char* from, size_t count, size_t) { return ::write(descriptor, from, count); });
}

bool writeAllAt(int descriptor, const char* data, size_t size, off_t offset, WriteSignals& signals)
{
    return writeWhole(data, size, signals, [&](const char* from, size_t count, size_t done) {
        return ::pwrite(descriptor, from, count, offset + static_cast<off_t>(done));
    });
}

} // namespace TamrelHost
