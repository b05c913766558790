/*
 * Pins the integer arithmetic of the simulation with small tables of exact results. Roots and
 * distances are floored, while scaled vectors are truncated toward zero, and the expected values
 * depend on that difference. The extreme inputs are there to show that intermediate values stay
 * within 64 bits.
 */
#include "sim/IntMath.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace Quildor::Sim {
namespace {

TEST(IntMathSqrt, FloorsAndTreatsNonPositiveAsZero) {
    struct Case {
        std::int64_t n, root;
    };
    const Case cases[] = {
        {0, 0},
        {-1, 0},
        {INT64_MIN, 0},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 2},
        {99, 9},
        {100, 10},
        {std::int64_t{1} << 62, std::int64_t{1} << 31},
        {(std::int64_t{1} << 62) - 1, (std::int64_t{1} << 31) - 1},
        {INT64_MAX, 3037000499},
    };
    for (const Case& c : cases) EXPECT_EQ(IntMath::Sqrt(c.n), c.root) << "n=" << c.n;
}

// The floor root r is the one integer with r * r <= n < (r + 1) * (r + 1). Checking both sides
// needs no second root function: for n = 99, 81 <= 99 < 100 gives 9.
TEST(IntMathSqrt, IsTheFloorAcrossARange) {
    for (std::int64_t n = 0; n < 5000; ++n) {
        const std::int64_t r = IntMath::Sqrt(n);
        ASSERT_LE(r * r, n);
        ASSERT_GT((r + 1) * (r + 1), n);
    }
}

TEST(IntMathDist, WidensBeforeSquaring) {
    // A difference of the whole int range squares to far more than 32 bits hold.
    EXPECT_EQ(IntMath::DistSq(-1000000000, -1000000000, 1000000000, 1000000000),
              std::int64_t{8000000000000000000});
    EXPECT_EQ(IntMath::DistSq(0, 0, 3, 4), 25);
    EXPECT_EQ(IntMath::Dist(0, 0, 3, 4), 5);
    EXPECT_EQ(IntMath::Dist(0, 0, 18000, 32000), 36715); // floor of 36715.12
    EXPECT_EQ(IntMath::Dist(5, 5, 5, 5), 0);
}

TEST(IntMathScale, KeepsSignsAndTruncates) {
    struct Case {
        int dx, dy, length, ox, oy;
    };
    // The expected values follow component * length / floored distance. For (1000, 1000) to 1000
    // the distance is 1414, and 1000000 / 1414 gives 707. For (-1000, 1) to 500 it is 1000, so y
    // becomes 500 / 1000 = 0. The zero vector has no direction and must give (0, 0).
    const Case cases[] = {
        {0, 0, 500, 0, 0},           {3, 4, 10, 6, 8},  {-3, -4, 10, -6, -8}, {1000, 1000, 1000, 707, 707},
        {1, 1, 1000, 1000, 1000},                       // the truncated length of (1, 1) is 1
        {-1000, 1, 500, -500, 0},    {-7, 0, 3, -3, 0}, // truncation toward zero, not flooring
        {0, -30000, 1000, 0, -1000},
    };
    for (const Case& c : cases) {
        // No row expects 99, so an output that Scale left unwritten would fail, above all in the
        // zero vector row.
        int ox = 99, oy = 99;
        IntMath::Scale(c.dx, c.dy, c.length, ox, oy);
        EXPECT_EQ(ox, c.ox) << c.dx << "," << c.dy << " to " << c.length;
        EXPECT_EQ(oy, c.oy) << c.dx << "," << c.dy << " to " << c.length;
    }
}

TEST(IntMathSmall, ClampMinMaxAbsSign) {
    EXPECT_EQ(IntMath::Clamp(5, 10, 3), 10); // lo above hi: lo wins
    EXPECT_EQ(IntMath::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(IntMath::Clamp(5, 0, 10), 5);
    EXPECT_EQ(IntMath::Clamp(15, 0, 10), 10);
    EXPECT_EQ(IntMath::Min(-2, 3), -2);
    EXPECT_EQ(IntMath::Max(-2, 3), 3);
    EXPECT_EQ(IntMath::Abs(-7), 7);
    EXPECT_EQ(IntMath::Sign(0), 0);
    EXPECT_EQ(IntMath::Sign(-5), -1);
    EXPECT_EQ(IntMath::Sign(12), 1);
}

} // namespace
} // namespace Quildor::Sim
