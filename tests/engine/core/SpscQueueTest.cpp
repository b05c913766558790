#include "engine/core/SpscQueue.h"

#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

TEST(SpscQueue, KeepsOrderRefusesWhenFullAndWrapsAround) {
    SpscQueue<int, 4> queue;
    int next = 0, expect = 0;
    // Rounds of three then four items carry the indices round the ring many times.
    for (int round = 0; round < 20; ++round) {
        const int fill = round % 2 ? 4 : 3;
        for (int i = 0; i < fill; ++i) ASSERT_TRUE(queue.Push(int(next++)));
        if (fill == 4) {
            int extra = -1;
            EXPECT_FALSE(queue.Push(std::move(extra)));
            EXPECT_EQ(extra, -1);
        }
        for (int i = 0; i < fill; ++i) EXPECT_EQ(queue.Pop(), expect++);
        EXPECT_FALSE(queue.Pop().has_value());
    }
}

// Nothing popped stays referenced in the queue: the audio callback must never be the one that
// frees a clip because a stale copy lingered in a slot.
TEST(SpscQueue, PoppedItemsLeaveNoReferenceBehind) {
    SpscQueue<std::shared_ptr<int>, 2> queue;
    auto item = std::make_shared<int>(5);
    ASSERT_TRUE(queue.Push(std::shared_ptr<int>(item)));
    EXPECT_EQ(item.use_count(), 2);
    EXPECT_EQ(**queue.Pop(), 5);
    EXPECT_EQ(item.use_count(), 1);
}

TEST(SpscQueue, HandsEveryItemOverBetweenTwoThreadsInOrder) {
    constexpr int Items = 200000;
    SpscQueue<int, 64> queue;
    std::thread producer([&] {
        for (int i = 0; i < Items; ++i) {
            while (!queue.Push(int(i))) std::this_thread::yield();
        }
    });
    int expect = 0;
    while (expect < Items) {
        if (auto got = queue.Pop()) {
            ASSERT_EQ(*got, expect);
            ++expect;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_FALSE(queue.Pop().has_value());
}

} // namespace
} // namespace Quildor::Engine
