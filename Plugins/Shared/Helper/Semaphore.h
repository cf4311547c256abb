#pragma once

#include "TamrelNamespace.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

TAMREL_BEGIN_NAMESPACE

// Atomic fetch-and-add on a plain integer; returns the value before the add.
template <typename T>
T AtomicFetchAdd(T* p, T v, std::memory_order order);

// Counting semaphore. A signal with threads waiting hands its permit straight
// to the most recent waiter (last in, first out); with nobody waiting it
// raises the count. signalAll wakes only the threads waiting at that moment
// and leaves no permit behind for later callers.
class Semaphore {
public:
    explicit Semaphore(unsigned int count);
    virtual ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void wait();
    void signal();
    void signal(unsigned int n);
    void signalAll();

    // Threads parked in wait() right now, for diagnostics and tests.
    unsigned int blockedCount() const;

private:
    // Lives on the waiting thread's stack while it is parked.
    struct Waiter {
        bool released = false;
        std::condition_variable wake;
    };

    // Caller holds mMutex.
    void releaseNewestWaiter();

    mutable std::mutex mMutex;
    unsigned long long mCount;
    std::vector<Waiter*> mWaiters;  // oldest first
    long long mWaiting = 0;         // threads inside wait(), kept atomically
};

TAMREL_END_NAMESPACE
