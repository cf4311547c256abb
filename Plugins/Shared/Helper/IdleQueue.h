#pragma once

#include "TamrelNamespace.h"

#include <functional>
#include <memory>
#include <queue>

TAMREL_BEGIN_NAMESPACE

class Semaphore;

// Tasks queued from any thread and run one at a time when the owner drains
// the queue at idle time. The queue is guarded by a semaphore used as a lock;
// a task runs with the lock released, so it may queue further tasks.
class IdleQueue {
public:
    IdleQueue();
    virtual ~IdleQueue();

    IdleQueue(const IdleQueue&) = delete;
    IdleQueue& operator=(const IdleQueue&) = delete;

    void async(std::function<void()> const& task);
    bool hasTask();
    // Runs the oldest queued task, if any; one task per call.
    void updateQueue();
    // Drops every queued task without running it.
    void clearAsyncQueue();

private:
    std::unique_ptr<Semaphore> mSemaphore;
    std::queue<std::function<void()>> mTasks;
};

TAMREL_END_NAMESPACE
