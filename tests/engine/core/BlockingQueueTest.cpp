#include "engine/core/BlockingQueue.h"

#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using Engine::BlockingQueue;

TEST(BlockingQueue, KeepsOrderAndClosingStopsOnlyTheAdding) {
    BlockingQueue<std::string> queue;
    EXPECT_EQ(queue.TryTake(), std::nullopt);
    EXPECT_TRUE(queue.Add("hello"));
    EXPECT_TRUE(queue.Add("join"));
    queue.Close();
    EXPECT_FALSE(queue.Add("late"));
    std::stop_source never;
    EXPECT_EQ(queue.TryTake(), "hello");
    EXPECT_EQ(queue.Take(never.get_token()), "join");
    // Closed and empty: Take answers at once instead of waiting for an item that cannot come.
    EXPECT_EQ(queue.Take(never.get_token()), std::nullopt);
}

// What the sending thread does: wait for lines, and end when the connection is stopped.
TEST(BlockingQueue, TakeWaitsForAnItemOrForAStop) {
    BlockingQueue<std::string> queue;
    std::optional<std::string> got;
    std::jthread taker([&](std::stop_token stop) { got = queue.Take(stop); });
    queue.Add("tick 1");
    taker.join();
    EXPECT_EQ(got, "tick 1");

    std::jthread stopped([&](std::stop_token stop) { got = queue.Take(stop); });
    stopped.request_stop();
    stopped.join(); // a Take that the stop did not wake would hang here
    EXPECT_EQ(got, std::nullopt);
}

} // namespace
} // namespace Quildor::Testing
