/*
 * Writes whole buffers while keeping SIGPIPE and SIGXFSZ from being delivered to the thread. The
 * constructor saves the old mask and the signals already pending, writeWhole passes a failing
 * error to noteError, and the destructor uses these to decide which signal to remove. Masks belong
 * to a thread, so an object must be made, used and destroyed on the same one.
 */
#include "WriteSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace TamrelHost {

namespace {

// Takes `signal` off this thread's pending set, when it is there.
void takeOff(int signal)
{
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // A zero timeout makes the wait a poll: with nothing pending it fails at once and the loop
    // ends.
    const timespec now {};
    while (sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
    }
}

// Calls `write(from, count, done)` until `size` bytes are out or a call
// fails, made again when interrupted.
template <typename Write>
bool writeWhole(const char* data, size_t size, WriteSignals& signals, const Write& write, size_t* written)
{
    size_t done = 0;
    int error = 0;
    while (done < size && error == 0) {
        const ssize_t went = write(data + done, size - done, done);
        if (went > 0)
            done += static_cast<size_t>(went);
        else if (went == 0 || errno != EINTR)
            error = went < 0 ? errno : EIO;
    }
    if (written)
        *written += done;
    if (error == 0)
        return true;
    signals.noteError(error);
    errno = error;
    return false;
}

} // namespace

WriteSignals::WriteSignals()
{
    sigset_t raised;
    sigemptyset(&raised);
    sigaddset(&raised, SIGPIPE);
    sigaddset(&raised, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &raised, &mPrevious);
    // Read after blocking, so a signal that arrives between the two calls counts as an earlier one
    // and is left alone.
    sigpending(&mPendingBefore);
}

WriteSignals::~WriteSignals()
{
    // sigtimedwait may change errno, which the caller may still want to read after the object is
    // gone.
    const int error = errno;
    // A signal pending before the object existed is not ours to swallow; it is delivered once the
    // mask allows.
    if (mBrokenPipe && sigismember(&mPendingBefore, SIGPIPE) != 1)
        takeOff(SIGPIPE);
    if (mTooLarge && sigismember(&mPendingBefore, SIGXFSZ) != 1)
        takeOff(SIGXFSZ);
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
    errno = error;
}

void WriteSignals::noteError(int error)
{
    mBrokenPipe = mBrokenPipe || error == EPIPE;
    mTooLarge = mTooLarge || error == EFBIG;
}

bool WriteSignals::writeAll(int descriptor, const char* data, size_t size)
{
    return writeWhole(
        data, size, *this, [&](const char* from, size_t count, size_t) { return ::write(descriptor, from, count); },
        nullptr);
}

bool WriteSignals::writeAllAt(int descriptor, const char* data, size_t size, off_t offset, size_t* written)
{
    return writeWhole(
        data, size, *this,
        [&](const char* from, size_t count, size_t done) {
            return ::pwrite(descriptor, from, count, offset + static_cast<off_t>(done));
        },
        written);
}

// EINVAL counts as success: fsync gives it for descriptors that cannot be synced, such as pipes.
// Call this straight after the flush, before errno changes.
bool flushed(int result)
{
    return result == 0 || errno == EINVAL;
}

} // namespace TamrelHost
