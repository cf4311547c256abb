#pragma once
// The signals a write can raise against its own process, kept to errors:
// a pipe whose reader has gone (SIGPIPE) and a file-size limit (SIGXFSZ)
// would end the program without a word, in the middle of a file. While a
// WriteSignals lives both are blocked on this thread; the calls' errors
// (EPIPE, EFBIG) are noted, and the signal each raised is taken off before
// the mask comes back, so the caller reports the error instead.

#include <signal.h>

namespace TamrelHost {

class WriteSignals {
public:
    WriteSignals();
    ~WriteSignals();
    WriteSignals(const WriteSignals&) = delete;
    WriteSignals& operator=(const WriteSignals&) = delete;

    // A call failed with `error`: its signal, if it raised one, is ours.
    void noteError(int error);

private:
    sigset_t mPrevious;
    sigset_t mPendingBefore;
    bool mBrokenPipe = false;
    bool mTooLarge = false;
};

} // namespace TamrelHost
