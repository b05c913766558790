#include "engine/core/ThreadPool.h"

#include <atomic>
#include <latch>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/core/ThreadNames.h"

namespace Quildor::Testing {
namespace {

using Engine::Task;
using Engine::ThreadPool;

TEST(ThreadPool, InlineRunsEachTaskInsideSubmitOnTheCallersThread) {
    ThreadPool pool(ThreadPool::Inline);
    EXPECT_EQ(pool.Threads(), 0);
    std::vector<std::string> order;
    Task<std::thread::id> task = pool.Submit([&] {
        order.push_back("ran");
        return std::this_thread::get_id();
    });
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"ran", "returned"}));
    ASSERT_TRUE(task.Ready());
    EXPECT_EQ(task.Take(), std::this_thread::get_id());
    // A value is taken once.
    EXPECT_FALSE(task.Valid());
    EXPECT_FALSE(task.Ready());
    EXPECT_THROW(task.Take(), std::logic_error);
}

TEST(ThreadPool, ThreadedSubmitReturnsAtOnceAndTheTaskRunsOnANamedWorker) {
    ThreadPool pool(1, "bot");
    std::latch gate(1);
    Task<std::string> task = pool.Submit([&] {
        gate.wait();
        return ThisThreadName();
    });
    // The frame loop polls: not finished, and taking now is refused without waiting.
    EXPECT_FALSE(task.Ready());
    EXPECT_THROW(task.Take(), std::logic_error);
    EXPECT_TRUE(task.Valid());
    gate.count_down();
    task.Wait();
    ASSERT_TRUE(task.Ready());
    EXPECT_EQ(task.Take(), "bot-1");
}

// Both modes keep what a task threw for Take, run move-only work and void work alike.
TEST(ThreadPool, BothModesKeepThrowsAndRunMoveOnlyAndVoidWork) {
    for (int threads : {ThreadPool::Inline, 2}) {
        SCOPED_TRACE(threads);
        ThreadPool pool(threads);
        auto thrown = pool.Submit([]() -> int { throw std::runtime_error("no legal play"); });
        auto moved = pool.Submit([owned = std::make_unique<int>(41)]() mutable {
            ++*owned;
            return std::move(owned);
        });
        int touched = 0;
        Task<void> done = pool.Submit([&] { touched = 1; });

        thrown.Wait();
        try {
            (void)thrown.Take();
            ADD_FAILURE() << "the task's exception was lost";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "no legal play");
        }
        moved.Wait();
        EXPECT_EQ(*moved.Take(), 42);
        done.Wait();
        done.Take();
        EXPECT_EQ(touched, 1);
    }
}

// A new match drops the bot's running decision: the task still runs to its end on its own clone,
// and that clone is released when the task ends, not when the pool goes.
TEST(ThreadPool, ADroppedTaskRunsToItsEndAndThenReleasesWhatItCaptured) {
    ThreadPool pool(1);
    auto clone = std::make_shared<std::vector<int>>(1000, 7);
    std::weak_ptr<std::vector<int>> watch = clone;
    std::latch gate(1);
    std::atomic<int> sum{0};
    {
        Task<int> dropped = pool.Submit([&gate, &sum, clone = std::move(clone)] {
            gate.wait();
            sum = std::accumulate(clone->begin(), clone->end(), 0);
            return sum.load();
        });
    }
    EXPECT_FALSE(watch.expired());
    gate.count_down();
    // One worker runs tasks in order: once the next one has finished, the dropped one has.
    Task<int> next = pool.Submit([] { return 0; });
    next.Wait();
    EXPECT_EQ(sum, 7000);
    EXPECT_TRUE(watch.expired());
}

TEST(ThreadPool, DestructionRunsEverythingSubmittedAndJoinsTheWorkers) {
    constexpr int Count = 200;
    std::vector<Task<int>> tasks;
    std::atomic<int> ran{0};
    {
        ThreadPool pool(3, "joined");
        EXPECT_EQ(pool.Threads(), 3);
        for (const char* name : {"joined-1", "joined-2", "joined-3"})
            EXPECT_EQ(ThreadsNamed(name), 1) << name;
        std::latch gate(1);
        for (int i = 0; i < Count; ++i) {
            tasks.push_back(pool.Submit([&gate, &ran, i] {
                gate.wait();
                ++ran;
                return i * i;
            }));
        }
        EXPECT_EQ(ran, 0);
        gate.count_down();
    }
    EXPECT_EQ(ran, Count);
    for (const char* name : {"joined-1", "joined-2", "joined-3"}) EXPECT_EQ(ThreadsNamed(name), 0) << name;
    for (int i = 0; i < Count; ++i) {
        ASSERT_TRUE(tasks[static_cast<std::size_t>(i)].Ready()) << i;
        EXPECT_EQ(tasks[static_cast<std::size_t>(i)].Take(), i * i);
    }
}

TEST(ThreadPool, RefusesANegativeThreadCount) {
    EXPECT_THROW(ThreadPool(-1), std::invalid_argument);
}

} // namespace
} // namespace Quildor::Testing
