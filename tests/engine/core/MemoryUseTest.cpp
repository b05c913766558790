#include "engine/core/MemoryUse.h"

#include <cstddef>
#include <memory>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

TEST(MemoryUse, GrowsWithALiveAllocationAndShrinksWhenItGoes) {
    constexpr std::size_t Size = 64u << 20;
    const std::size_t before = Engine::MemoryInUse();
    auto block = std::make_unique<char[]>(Size);
    block[Size - 1] = 1;
    // The block must really exist: an optimiser may drop an allocation nobody can see.
    asm volatile("" : : "g"(block.get()) : "memory");
    const std::size_t during = Engine::MemoryInUse();
    block.reset();
    const std::size_t after = Engine::MemoryInUse();
    EXPECT_GE(during, before + Size);
    EXPECT_LT(after, during - Size / 2);
}

} // namespace
} // namespace Quildor::Testing
