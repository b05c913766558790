/*
 * Queues calls at given times and drives the queue by passing the time to Run, so no test sleeps
 * or reads a clock. Calls run inside Run on the caller's thread, and each leaves a mark in a local
 * that is checked between runs.
 */
#include "engine/core/TimerQueue.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Engine::TimerQueue;

TEST(TimerQueue, RunsWhatIsDueInTimeOrderAndQueueOrderForEqualTimes) {
    TimerQueue timers;
    std::vector<std::string> ran;
    // Queued before the earlier a@1 to show that time comes first; c@2 shares its time and must
    // follow it.
    timers.At(2.0, [&] { ran.push_back("b@2"); });
    timers.At(1.0, [&] { ran.push_back("a@1"); });
    timers.At(2.0, [&] { ran.push_back("c@2"); });
    timers.At(3.5, [&] { ran.push_back("d@3.5"); });

    timers.Run(0.99);
    EXPECT_TRUE(ran.empty());
    timers.Run(1.0); // due exactly now runs
    EXPECT_EQ(ran, (std::vector<std::string>{"a@1"}));
    timers.Run(3.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@1", "b@2", "c@2"}));
    EXPECT_EQ(timers.Pending(), 1u);
    timers.Run(10);
    EXPECT_EQ(ran.back(), "d@3.5");
    EXPECT_EQ(timers.Pending(), 0u);
}

TEST(TimerQueue, ACallQueuedWhileRunningWaitsForTheNextRunEvenWhenDue) {
    TimerQueue timers;
    int runs = 0;
    // Re-queues itself at once: without the rule one Run would never end.
    std::function<void()> again = [&] {
        ++runs;
        timers.At(0, again);
    };
    // Time 0 is already past at Run(5), so the call is due both times. Each Run makes one call and
    // leaves its successor pending, hence 1, then 2, with one still queued.
    timers.At(0, again);
    timers.Run(5);
    EXPECT_EQ(runs, 1);
    timers.Run(5);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(timers.Pending(), 1u);
}

TEST(TimerQueue, CancelDropsOnlyThatCall) {
    TimerQueue timers;
    std::vector<int> ran;
    const TimerQueue::Id first = timers.At(1, [&] { ran.push_back(1); });
    timers.At(1, [&] { ran.push_back(2); });
    EXPECT_TRUE(timers.Cancel(first));
    // The id is used up by the first Cancel, so a second one finds nothing to drop and says so.
    EXPECT_FALSE(timers.Cancel(first));
    timers.Run(1);
    EXPECT_EQ(ran, (std::vector<int>{2}));
    EXPECT_FALSE(timers.Cancel(9999));
}

TEST(TimerQueue, AThrowingCallIsLoggedAndTheRestStillRun) {
    LogCapture log;
    TimerQueue timers;
    bool after = false;
    // Queued first for the same time, so it runs first; if its exception left Run, the second call
    // would not be reached.
    timers.At(1, [] { throw std::runtime_error("no file"); });
    timers.At(1, [&] { after = true; });
    timers.Run(1);
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains("Quildor timers: a delayed call failed: no file"));
}

} // namespace
} // namespace Quildor::Testing
