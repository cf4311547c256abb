#pragma once
// The signals a write can raise against its own process, kept to errors:
// a pipe whose reader has gone (SIGPIPE) and a file-size limit (SIGXFSZ)
// would end the program without a word, in the middle of a file. While a
// WriteSignals lives both are blocked on this thread; the calls' errors
// (EPIPE, EFBIG) are noted, and the signal each raised is taken off before
// the mask comes back, so the caller reports the error instead.

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace TamrelHost {

class WriteSignals {
public:
    WriteSignals();
    ~WriteSignals();
    WriteSignals(const WriteSignals&) = delete;
    WriteSignals& operator=(const WriteSignals&) = delete;

    // A call failed with `error`: its signal, if it raised one, is ours.
    void noteError(int error);

    // Writes until every byte is out or a call fails (one interrupted is
    // made again), at `offset` or, where it is negative, at the descriptor's
    // offset; false, errno set. The bytes that went in add to `written`.
    bool writeAll(int descriptor, const char* data, size_t size, off_t offset = -1, size_t* written = nullptr);

private:
    sigset_t mPrevious;
    sigset_t mPendingBefore;
    bool mBrokenPipe = false;
    bool mTooLarge = false;
};

// Whether an fsync or fdatasync that gave `result` leaves the data on the
// disk: a file that keeps nothing to flush (EINVAL) has nothing to report.
bool flushed(int result);

} // namespace TamrelHost
