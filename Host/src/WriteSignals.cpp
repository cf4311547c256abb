#include "WriteSignals.h"

#include <pthread.h>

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
    const timespec now {};
    while (sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
    }
}

} // namespace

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

} // namespace TamrelHost
