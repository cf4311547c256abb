/*
 * Blocks both signals on the constructing thread and remembers which were already pending.
 * writeAll passes its outcome to noteError, whose flags tell the destructor which signals to
 * consume before it restores the mask, so both ends must run on one thread.
 */
#include "WriteSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace TamrelHost {

WriteSignals::WriteSignals()
{
    sigset_t raised;
    sigemptyset(&raised);
    sigaddset(&raised, SIGPIPE);
    sigaddset(&raised, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &raised, &mPrevious);
    sigpending(&mPendingBefore);
}

WriteSignals::~WriteSignals()
{
    const int error = errno;
    // Those the calls raised, not pending before, off this thread's pending set.
    sigset_t raised;
    sigemptyset(&raised);
    if (mBrokenPipe && sigismember(&mPendingBefore, SIGPIPE) != 1)
        sigaddset(&raised, SIGPIPE);
    if (mTooLarge && sigismember(&mPendingBefore, SIGXFSZ) != 1)
        sigaddset(&raised, SIGXFSZ);
    const timespec now {};
    // The zero timeout only polls: each pass takes one signal, and EAGAIN ends the loop once none
    // is left.
    while (sigtimedwait(&raised, nullptr, &now) > 0 || errno == EINTR) {
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
    errno = error;
}

void WriteSignals::noteError(int error)
{
    mBrokenPipe = mBrokenPipe || error == EPIPE;
    mTooLarge = mTooLarge || error == EFBIG;
}

bool WriteSignals::writeAll(int descriptor, const char* data, size_t size, off_t offset, size_t* written)
{
    size_t done = 0;
    int error = 0;
    while (done < size && error == 0) {
        const size_t count = size - done;
        const ssize_t went = offset < 0 ? ::write(descriptor, data + done, count)
                                        : ::pwrite(descriptor, data + done, count, offset + static_cast<off_t>(done));
        // A short write goes on: 4 of 10 bytes at offset 0 leave 6 for offset 4. A result of 0
        // becomes EIO, since retrying might never end.
        if (went > 0)
            done += static_cast<size_t>(went);
        else if (went == 0 || errno != EINTR)
            error = went < 0 ? errno : EIO;
    }
    if (written)
        *written += done;
    noteError(error);
    errno = error;
    return error == 0;
}

// Reads errno when `result` is not 0, so call it straight after the sync.
bool flushed(int result) { return result == 0 || errno == EINVAL; }

} // namespace TamrelHost
