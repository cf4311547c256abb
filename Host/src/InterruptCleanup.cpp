#include "InterruptCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace TamrelHost {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// Files written at once; a writer beyond these is not cleaned up.
constexpr int kSlots = 16;

// Read by the handler, so only fixed storage and lock-free atomics.
struct Slot {
    std::atomic<bool> taken {false};
    std::atomic<bool> named {false};
    char path[PATH_MAX];
};
Slot gSlots[kSlots];
std::atomic<int> gHolds {0};
std::atomic<int> gHeldSignal {0};

// Installing and taking down the handlers, from ordinary code only.
std::mutex gInstallLock;
int gUsers = 0;
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

void removeNamedFiles()
{
    for (Slot& slot : gSlots)
        if (slot.named.load())
            ::unlink(slot.path);
}

// Ends the process as `signal` would have without the handler.
void endBy(int signal)
{
    removeNamedFiles();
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

void onSignal(int signal)
{
    if (gHolds.load() > 0) {
        int none = 0;
        gHeldSignal.compare_exchange_strong(none, signal);
        return;
    }
    endBy(signal);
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
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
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

InterruptCleanup::InterruptCleanup()
{
    install();
}

InterruptCleanup::~InterruptCleanup()
{
    forget();
    uninstall();
}

bool InterruptCleanup::removeOnSignal(const std::string& path)
{
    forget();
    if (path.size() >= PATH_MAX)
        return false;
    for (int i = 0; i < kSlots; ++i) {
        bool free = false;
        if (!gSlots[i].taken.compare_exchange_strong(free, true))
            continue;
        std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
        gSlots[i].named.store(true);
        mSlot = i;
        return true;
    }
    return false;
}

void InterruptCleanup::forget()
{
    if (mSlot < 0)
        return;
    gSlots[mSlot].named.store(false);
    gSlots[mSlot].taken.store(false);
    mSlot = -1;
}

InterruptCleanup::Hold::Hold()
{
    gHolds.fetch_add(1);
}

InterruptCleanup::Hold::~Hold()
{
    if (gHolds.fetch_sub(1) == 1) {
        const int held = gHeldSignal.exchange(0);
        if (held != 0)
            endBy(held);
    }
}

} // namespace TamrelHost
