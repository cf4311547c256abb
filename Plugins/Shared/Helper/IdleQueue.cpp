#include "Helper/IdleQueue.h"

#include "Helper/Semaphore.h"

#include <utility>

TAMREL_BEGIN_NAMESPACE

namespace {

// Holds the queue's semaphore for one scope, also while an exception (a
// failed copy of a task) leaves it.
class SemaphoreLock {
public:
    explicit SemaphoreLock(Semaphore& semaphore) : mSemaphore(semaphore) { mSemaphore.wait(); }
    ~SemaphoreLock() { mSemaphore.signal(); }
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

private:
    Semaphore& mSemaphore;
};

}  // namespace

IdleQueue::IdleQueue() : mSemaphore(new Semaphore(1)) {}

IdleQueue::~IdleQueue() = default;

void IdleQueue::async(std::function<void()> const& task)
{
    SemaphoreLock lock(*mSemaphore);
    mTasks.push(task);
}

bool IdleQueue::hasTask()
{
    SemaphoreLock lock(*mSemaphore);
    return !mTasks.empty();
}

void IdleQueue::updateQueue()
{
    std::function<void()> task;
    {
        SemaphoreLock lock(*mSemaphore);
        if (mTasks.empty())
            return;
        task = std::move(mTasks.front());
        mTasks.pop();
    }
    if (task)
        task();
}

void IdleQueue::clearAsyncQueue()
{
    // Swapped out under the lock and destroyed after it, so that whatever a
    // task's captures do on destruction cannot reach back into a held lock.
    std::queue<std::function<void()>> dropped;
    {
        SemaphoreLock lock(*mSemaphore);
        std::swap(dropped, mTasks);
    }
}

TAMREL_END_NAMESPACE
