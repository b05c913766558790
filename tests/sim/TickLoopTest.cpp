#include <gtest/gtest.h>

#include "tests/sim/RulesFixture.h"

namespace Quildor::Sim {
namespace {

using namespace Testing;

TEST(TickLoopStep, FirstStepOfReferenceMatch) {
    Match m = NewMatch();
    const auto& events = m.Step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m.Tick, 1);
    EXPECT_EQ(m.Players[0].Energy, 5020);
    EXPECT_EQ(m.Players[1].Energy, 5020);
    EXPECT_EQ(Hex(m.Hash()), "fd4806fce26553bd");
}

} // namespace
} // namespace Quildor::Sim
