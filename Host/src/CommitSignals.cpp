#include "CommitSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace TamrelHost {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Read by the handler, so lock-free atomics only.
std::atomic<int> gCommits {0};
std::atomic<int> gEnding {0};

// Installing and taking down the handlers, from ordinary code only.
std::mutex gInstallLock;
int gUsers = 0;
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

// Ends the process as `signal` would have without the handler.
[[noreturn]] void endBy(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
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
    if (gCommits.fetch_sub(1) == 1) {
        const int ending = gEnding.load();
        if (ending != 0)
            endBy(ending);
    }
}

void onSignal(int signal)
{
    int none = 0;
    gEnding.compare_exchange_strong(none, signal);
    if (gCommits.load() == 0)
        endBy(gEnding.load());
}

void install()
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    if (gUsers++ > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i) {
        gInstalled[i] = false;
        if (sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0 || gPrevious[i].sa_handler != SIG_DFL
            || (gPrevious[i].sa_flags & SA_SIGINFO))
            continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : kSignals)
            sigaddset(&action.sa_mask, signal);
        gInstalled[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void uninstall()
{
    std::lock_guard<std::mutex> lock(gInstallLock);
    if (--gUsers > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        if (gInstalled[i])
            sigaction(kSignals[i], &gPrevious[i], nullptr);
}

} // namespace

CommitSignals::CommitSignals()
{
    install();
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
    uninstall();
}

} // namespace TamrelHost
