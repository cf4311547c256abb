#include "Helper/Semaphore.h"

TAMREL_BEGIN_NAMESPACE

template <typename T>
T AtomicFetchAdd(T* p, T v, std::memory_order order)
{
    switch (order) {
    case std::memory_order_relaxed:
        return __atomic_fetch_add(p, v, __ATOMIC_RELAXED);
    case std::memory_order_consume:
    case std::memory_order_acquire:
        return __atomic_fetch_add(p, v, __ATOMIC_ACQUIRE);
    case std::memory_order_release:
        return __atomic_fetch_add(p, v, __ATOMIC_RELEASE);
    case std::memory_order_acq_rel:
        return __atomic_fetch_add(p, v, __ATOMIC_ACQ_REL);
    case std::memory_order_seq_cst:
    default:
        return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST);
    }
}

template long long AtomicFetchAdd<long long>(long long*, long long, std::memory_order);

Semaphore::Semaphore(unsigned int count) : mCount(count) {}

// Destroying a semaphore that still has waiters is the owner's error, as with
// any lock.
Semaphore::~Semaphore() = default;

void Semaphore::wait()
{
    AtomicFetchAdd<long long>(&mWaiting, 1, std::memory_order_relaxed);
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mCount > 0) {
            --mCount;
        } else {
            Waiter self;
            mWaiters.push_back(&self);
            // The signaller removes `self` from mWaiters before it sets
            // `released`, so nothing points at it once this returns.
            self.wake.wait(lock, [&self] { return self.released; });
        }
    }
    AtomicFetchAdd<long long>(&mWaiting, -1, std::memory_order_acq_rel);
}

void Semaphore::releaseNewestWaiter()
{
    Waiter* waiter = mWaiters.back();
    mWaiters.pop_back();
    waiter->released = true;
    // Notified under the lock: the waiter cannot return and destroy its
    // condition variable before this call is done.
    waiter->wake.notify_one();
}

void Semaphore::signal()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mWaiters.empty())
        ++mCount;
    else
        releaseNewestWaiter();
}

void Semaphore::signal(unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        signal();
}

void Semaphore::signalAll()
{
    std::lock_guard<std::mutex> lock(mMutex);
    while (!mWaiters.empty())
        releaseNewestWaiter();
}

unsigned int Semaphore::blockedCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<unsigned int>(mWaiters.size());
}

TAMREL_END_NAMESPACE
