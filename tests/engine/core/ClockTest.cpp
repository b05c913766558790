#include "engine/core/Clock.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using Engine::Clock;
using Engine::ManualClock;

TEST(Clock, ManualMovesOnlyWhenTold) {
    ManualClock manual(100);
    const Clock& clock = manual;
    EXPECT_EQ(clock.Now(), 100);
    manual.Advance(0.25);
    EXPECT_EQ(clock.Now(), 100.25);
    manual.Set(7);
    EXPECT_EQ(clock.Now(), 7);
}

TEST(Clock, SteadyCountsSecondsSinceStartUp) {
    const Clock& clock = Clock::Steady();
    EXPECT_EQ(&clock, &Clock::Steady());
    const double before = clock.Now();
    EXPECT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A sleep lasts at least as long as asked, so the clock has moved at least that far.
    EXPECT_GE(clock.Now() - before, 0.02);
}

} // namespace
} // namespace Quildor::Testing
