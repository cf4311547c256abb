#include "Helper/IdleQueue.h"
#include "helper/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tamrel::UnitTest;

namespace {

// Runs `work` on its own thread and reports whether it finished within the
// generous limit. A thread that did not finish is left behind holding only
// shared state, so a deadlock fails the test instead of hanging it.
bool FinishesOnAnotherThread(std::function<void()> work)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([work, finished] {
        work();
        *finished = true;
    });
    if (WaitUntil([&] { return finished->load(); })) {
        worker.join();
        return true;
    }
    worker.detach();
    return false;
}

}  // namespace

TEST(IdleQueue, UpdateOnAnEmptyQueueDoesNothing)
{
    IdleQueue queue;
    EXPECT_FALSE(queue.hasTask());
    queue.updateQueue();
    EXPECT_FALSE(queue.hasTask());
}

TEST(IdleQueue, RunsOneTaskPerUpdateInQueueOrder)
{
    IdleQueue queue;
    std::string ran;
    queue.async([&ran] { ran += 'a'; });
    queue.async([&ran] { ran += 'b'; });
    EXPECT_TRUE(queue.hasTask());

    queue.updateQueue();
    EXPECT_EQ(ran, "a");
    EXPECT_TRUE(queue.hasTask());

    queue.updateQueue();
    EXPECT_EQ(ran, "ab");
    EXPECT_FALSE(queue.hasTask());

    queue.updateQueue();
    EXPECT_EQ(ran, "ab");
}

TEST(IdleQueue, TaskMayQueueAnotherTaskWhileRunning)
{
    auto queue = std::make_shared<IdleQueue>();
    auto ran = std::make_shared<std::string>();
    queue->async([queue, ran] {
        *ran += 'a';
        queue->async([ran] { *ran += 'b'; });
        if (queue->hasTask())
            *ran += '+';
    });

    ASSERT_TRUE(FinishesOnAnotherThread([queue] { queue->updateQueue(); }));
    EXPECT_EQ(*ran, "a+");
    queue->updateQueue();
    EXPECT_EQ(*ran, "a+b");
    // The first task held `queue` in its captures; it is gone with the task.
    EXPECT_EQ(queue.use_count(), 1);
}

TEST(IdleQueue, ClearDropsTasksWithoutRunningThem)
{
    IdleQueue queue;
    int runs = 0;
    queue.async([&runs] { ++runs; });
    queue.async([&runs] { ++runs; });
    queue.clearAsyncQueue();
    EXPECT_FALSE(queue.hasTask());
    queue.updateQueue();
    EXPECT_EQ(runs, 0);
}

TEST(IdleQueue, DestructorReleasesQueuedTasksWithoutRunningThem)
{
    auto token = std::make_shared<int>(0);
    {
        IdleQueue queue;
        queue.async([token] { ++*token; });
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
}

TEST(IdleQueue, TasksQueuedFromManyThreadsAllRunOnce)
{
    const int kProducers = 4;
    const int kTasksEach = 500;
    IdleQueue queue;
    std::atomic<int> runs{0};
    std::atomic<int> producersDone{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < kTasksEach; ++i)
                queue.async([&runs] { ++runs; });
            ++producersDone;
        });

    // Drain on this thread while the producers are still adding.
    while (producersDone.load() < kProducers || queue.hasTask())
        queue.updateQueue();
    for (std::thread& t : producers)
        t.join();
    EXPECT_EQ(runs.load(), kProducers * kTasksEach);
}
