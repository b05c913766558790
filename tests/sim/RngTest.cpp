/*
 * Fixes the exact behaviour of the random generator: its output for known seeds, how its state
 * moves, and how bounded draws come from raw ones. Each generator carries its whole position in
 * State, so the tests compare that field to prove whether a draw took place. Replays of a seed
 * depend on both the values and the number of draws.
 */
#include "sim/Rng.h"

#include <gtest/gtest.h>

namespace Quildor::Sim {
namespace {

TEST(Rng, Mulberry32SequenceFromStateZero) {
    Rng rng(0);
    EXPECT_EQ(rng.Next(), 1144304738u);
    // Each draw adds this constant to the state, so one draw from zero leaves exactly the
    // constant.
    EXPECT_EQ(rng.State, 0x6D2B79F5u);
    EXPECT_EQ(rng.Next(), 1416247u);
    EXPECT_EQ(rng.Next(), 958946056u);
}

TEST(Rng, StateWrapsAroundTheTop) {
    Rng rng(0xFFFFFFFFu);
    rng.Next();
    // 0xFFFFFFFF is -1 modulo 2^32, so the sum is one less than the step.
    EXPECT_EQ(rng.State, 0x6D2B79F4u);
}

TEST(Rng, SameSeedSameSequenceAndCloneContinuesIt) {
    Rng a(12345), b(12345);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(a.Next(), b.Next());
    Rng c = a.Clone();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(a.Next(), c.Next());
    // The clone is independent: drawing from it leaves the original where it was.
    const auto before = a.State;
    c.Next();
    EXPECT_EQ(a.State, before);
}

// A span of one or less, or one too large for an int, gives the lower bound and leaves State
// alone. An extra draw here would shift every later result of the match.
TEST(Rng, BelowAndRangeWithoutDrawing) {
    struct Case {
        const char* what;
        int (*call)(Rng&);
        int result;
    };
    const Case cases[] = {
        {"Below(0)", [](Rng& r) { return r.Below(0); }, 0},
        {"Below(1)", [](Rng& r) { return r.Below(1); }, 0},
        {"Below(-5)", [](Rng& r) { return r.Below(-5); }, 0},
        {"Range(5, 5)", [](Rng& r) { return r.Range(5, 5); }, 5},
        {"Range(9, 2)", [](Rng& r) { return r.Range(9, 2); }, 9},
        {"Range(0, INT_MAX)", [](Rng& r) { return r.Range(0, 0x7FFFFFFF); }, 0},
        {"Range(INT_MIN, INT_MAX)", [](Rng& r) { return r.Range(-0x7FFFFFFF - 1, 0x7FFFFFFF); },
         -0x7FFFFFFF - 1},
    };
    for (const Case& c : cases) {
        Rng rng(77);
        EXPECT_EQ(c.call(rng), c.result) << c.what;
        EXPECT_EQ(rng.State, 77u) << c.what << " drew from the generator";
    }
}

TEST(Rng, BelowAndRangeTakeTheDrawModuloTheSpan) {
    // All three start from the same seed, so the bounded calls consume the very draws taken from
    // ref. The first, 1144304738, leaves 3 modulo 7: Below(7) gives 3 and Range(-3, 3) gives 0.
    Rng ref(0), below(0), range(0);
    const std::uint32_t draws[] = {ref.Next(), ref.Next(), ref.Next()};
    for (std::uint32_t d : draws) EXPECT_EQ(below.Below(7), static_cast<int>(d % 7u));
    for (std::uint32_t d : draws) EXPECT_EQ(range.Range(-3, 3), -3 + static_cast<int>(d % 7u));
}

TEST(Rng, RangeStaysInsideItsBounds) {
    Rng rng(4242);
    for (int i = 0; i < 2000; ++i) {
        const int v = rng.Range(-1000000000, 1000000000);
        ASSERT_GE(v, -1000000000);
        ASSERT_LE(v, 1000000000);
    }
}

} // namespace
} // namespace Quildor::Sim
