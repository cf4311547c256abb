#include "Helper/Semaphore.h"
#include "helper/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Tamrel::UnitTest;

namespace {

// Threads that each make one wait() on a semaphore and count themselves done.
// Whatever a test leaves blocked is let go and joined at the end, so a failed
// check never leaves the run hanging.
class Waiters {
public:
    explicit Waiters(Semaphore& semaphore) : mSemaphore(semaphore) {}
    ~Waiters()
    {
        mSemaphore.signal(static_cast<unsigned int>(mThreads.size()));
        for (std::thread& t : mThreads)
            t.join();
    }

    void start(int count)
    {
        for (int i = 0; i < count; ++i)
            mThreads.emplace_back([this] {
                mSemaphore.wait();
                ++mDone;
            });
    }
    int done() const { return mDone.load(); }

private:
    Semaphore& mSemaphore;
    std::vector<std::thread> mThreads;
    std::atomic<int> mDone{0};
};

bool AllBlocked(const Semaphore& semaphore, unsigned int count)
{
    return WaitUntil([&] { return semaphore.blockedCount() == count; });
}

}  // namespace

TEST(AtomicFetchAdd, ReturnsPreviousValueAndAddsAcrossThreads)
{
    long long value = 5;
    EXPECT_EQ(AtomicFetchAdd<long long>(&value, 3, std::memory_order_relaxed), 5);
    EXPECT_EQ(AtomicFetchAdd<long long>(&value, -10, std::memory_order_acq_rel), 8);
    EXPECT_EQ(value, -2);

    long long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 10000; ++i)
                AtomicFetchAdd<long long>(&counter, 1, std::memory_order_relaxed);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Semaphore, InitialCountAndEarlySignalsAreKeptAsPermits)
{
    Semaphore semaphore(2);
    semaphore.wait();
    semaphore.wait();
    semaphore.signal();
    semaphore.signal(2);
    // Three permits are banked; none of these waits may block.
    semaphore.wait();
    semaphore.wait();
    semaphore.wait();
    EXPECT_EQ(semaphore.blockedCount(), 0u);
}

TEST(Semaphore, WaitBlocksUntilAnotherThreadSignals)
{
    Semaphore semaphore(1);
    semaphore.wait();
    Waiters waiters(semaphore);
    waiters.start(1);
    ASSERT_TRUE(AllBlocked(semaphore, 1));
    EXPECT_EQ(waiters.done(), 0);

    semaphore.signal();
    EXPECT_TRUE(WaitUntil([&] { return waiters.done() == 1; }));
    EXPECT_EQ(semaphore.blockedCount(), 0u);
}

TEST(Semaphore, SignalReleasesOneWaiterPerPermit)
{
    Semaphore semaphore(0);
    Waiters waiters(semaphore);
    waiters.start(3);
    ASSERT_TRUE(AllBlocked(semaphore, 3));

    semaphore.signal();
    ASSERT_TRUE(WaitUntil([&] { return waiters.done() == 1; }));
    EXPECT_EQ(semaphore.blockedCount(), 2u);

    semaphore.signal(2);
    EXPECT_TRUE(WaitUntil([&] { return waiters.done() == 3; }));
}

// Waiters are queued one at a time (each is parked before the next starts),
// so the order of arrival is known; each signal must wake the newest.
TEST(Semaphore, SignalReleasesTheNewestWaiterFirst)
{
    Semaphore semaphore(0);
    const int kCount = 3;
    std::atomic<bool> woken[kCount] = {};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    bool queued = true;
    for (int i = 0; i < kCount && queued; ++i) {
        threads.emplace_back([&semaphore, &woken, &done, i] {
            semaphore.wait();
            woken[i] = true;
            ++done;
        });
        queued = AllBlocked(semaphore, unsigned(i + 1));
    }
    EXPECT_TRUE(queued);
    for (int released = 1; queued && released <= kCount; ++released) {
        semaphore.signal();
        if (!WaitUntil([&] { return done.load() == released; })) {
            ADD_FAILURE() << "signal " << released << " woke nobody";
            break;
        }
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(woken[i].load(), i >= kCount - released) << "after " << released << " signals, waiter " << i;
    }
    semaphore.signal(unsigned(kCount));   // lets any waiter a failed check left go
    for (std::thread& t : threads)
        t.join();
}

TEST(Semaphore, SignalAllWakesOnlyTheCurrentWaitersAndBanksNothing)
{
    Semaphore semaphore(0);
    semaphore.signalAll();  // nobody waiting: no effect
    Waiters waiters(semaphore);
    waiters.start(3);
    ASSERT_TRUE(AllBlocked(semaphore, 3));

    semaphore.signalAll();
    ASSERT_TRUE(WaitUntil([&] { return waiters.done() == 3; }));

    // A thread that arrives after signalAll finds no permit left over.
    waiters.start(1);
    ASSERT_TRUE(AllBlocked(semaphore, 1));
    EXPECT_EQ(waiters.done(), 3);
    semaphore.signal();
    EXPECT_TRUE(WaitUntil([&] { return waiters.done() == 4; }));
}

TEST(Semaphore, CountOfOneExcludesOtherThreads)
{
    Semaphore semaphore(1);
    long long unguarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                semaphore.wait();
                ++unguarded;
                semaphore.signal();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(unguarded, 20000);
}
