#include "InterruptCleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace TamrelHost {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// Files written at once; a writer beyond these is not cleaned up.
constexpr int kSlots = 16;

// Read by the handler, so only fixed storage and lock-free atomics.
struct Slot {
    std::atomic<bool> taken {false};
    std::atomic<bool> named {false};
    int folder = -1;
    char name[NAME_MAX + 1];
};
Slot gSlots[kSlots];
std::atomic<int> gHolds {0};
std::atomic<int> gHeldSignal {0};

// Installing and taking down the handlers, from ordinary code only.
std::mutex gInstallLock;
int gUsers = 0;
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

sigset_t heldSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

void removeNamedFiles()
{
    for (Slot& slot : gSlots)
        if (slot.named.load())
            ::unlinkat(slot.folder, slot.name, 0);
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

// Another thread's Hold may be in the middle of a rename: the signal waits
// for it, unless that Hold went meanwhile and did not see the signal.
void onSignal(int signal)
{
    if (gHolds.load() > 0) {
        int none = 0;
        gHeldSignal.compare_exchange_strong(none, signal);
        if (gHolds.load() > 0)
            return;
        const int held = gHeldSignal.exchange(0);
        if (held == 0)
            return;
        signal = held;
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
        action.sa_mask = heldSignals();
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

bool InterruptCleanup::removeOnSignal(int folder, const std::string& name)
{
    forget();
    if (name.size() > NAME_MAX)
        return false;
    for (int i = 0; i < kSlots; ++i) {
        bool free = false;
        if (!gSlots[i].taken.compare_exchange_strong(free, true))
            continue;
        gSlots[i].folder = folder;
        std::memcpy(gSlots[i].name, name.c_str(), name.size() + 1);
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
    const sigset_t held = heldSignals();
    pthread_sigmask(SIG_BLOCK, &held, &mPrevious);
    gHolds.fetch_add(1);
}

InterruptCleanup::Hold::~Hold()
{
    // A signal sent to this thread meanwhile is pending, and comes as the
    // mask is restored; one another thread's handler saw is ended by here.
    if (gHolds.fetch_sub(1) == 1) {
        const int held = gHeldSignal.exchange(0);
        if (held != 0)
            endBy(held);
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
}

} // namespace TamrelHost
