/*
 * Covers both ways the wait can end: the condition comes true on another thread, or the limit
 * passes.
 */
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using namespace std::chrono_literals;

TEST(WaitUntil, SeesWhatAnotherThreadDoesAndGivesUpOnWhatNeverHappens) {
    std::atomic<bool> done = false;
    std::thread later([&] {
        std::this_thread::sleep_for(20ms);
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    later.join();

    // The count is positive from the first poll, so the condition fails until 30ms pass.
    int asked = 0;
    EXPECT_FALSE(WaitUntil([&] { return ++asked < 0; }, 30ms, 5ms));
    EXPECT_GT(asked, 1) << "asked again until the bound";
}

} // namespace
} // namespace Quildor::Testing
