#include "CommitSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace TamrelHost {

namespace {

// Whether `signal` ends the process by default, can be caught, and does
// not come of the process's own fault.
bool isHeld(int signal)
{
    switch (signal) {
    case SIGHUP: case SIGINT: case SIGQUIT: case SIGABRT: case SIGUSR1: case SIGUSR2: case SIGPIPE: case SIGALRM:
    case SIGTERM: case SIGSTKFLT: case SIGXCPU: case SIGXFSZ: case SIGVTALRM: case SIGPROF: case SIGIO: case SIGPWR:
        return true;
    default: return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

// Read by the handler, so lock-free atomics only.
std::atomic<int> gCommits {0};
std::atomic<int> gEnding {0};

// Ends the process as `signal` would have without the handler.
[[noreturn]] void endBy(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    _exit(128 + signal);
}

// The last commit to finish ends the process, when it is ending.
void leaveCommit()
{
    if (gCommits.fetch_sub(1) == 1 && gEnding.load() != 0)
        endBy(gEnding.load());
}

void onSignal(int signal)
{
    int none = 0;
    gEnding.compare_exchange_strong(none, signal);
    if (gCommits.load() == 0)
        endBy(gEnding.load());
}

// At the first commit, for the signals at their default disposition then.
void installOnce()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESTART;
        sigfillset(&action.sa_mask);
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction previous {};
            if (isHeld(signal) && sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL
                && !(previous.sa_flags & SA_SIGINFO))
                sigaction(signal, &action, nullptr);
        }
    });
}

} // namespace

CommitSignals::CommitSignals()
{
    installOnce();
    gCommits.fetch_add(1);
    if (gEnding.load() != 0) {
        // Nothing of this commit has happened: it ends here, or waits for
        // another commit under way to end the process.
        leaveCommit();
        for (;;)
            ::pause();
    }
}

CommitSignals::~CommitSignals()
{
    leaveCommit();
}

bool CommitSignals::ending()
{
    return gEnding.load() != 0;
}

} // namespace TamrelHost
