#include "engine/core/SmoothNoise.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using Engine::SmoothNoise;

TEST(SmoothNoise, StaysInZeroToOneAndCoversMostOfIt) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        // Negative, small and large coordinates alike (a shake samples at time * 26).
        const float x = static_cast<float>(i) * 0.37f - 3000.0f, y = static_cast<float>(i % 97) * 0.53f - 20;
        const float n = SmoothNoise(x, y);
        ASSERT_GE(n, 0.0f) << x << "," << y;
        ASSERT_LE(n, 1.0f) << x << "," << y;
        lo = std::fmin(lo, n);
        hi = std::fmax(hi, n);
    }
    EXPECT_LT(lo, 0.1f);
    EXPECT_GT(hi, 0.9f);
}

TEST(SmoothNoise, IsContinuousAcrossLatticeLinesAndRepeatable) {
    // Small steps give small changes, also where a step crosses a whole-number line.
    for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 7.0f, 1234.0f}) {
        for (float y : {0.31f, -5.0f, 0.73f}) {
            const float before = SmoothNoise(x - 1e-3f, y), at = SmoothNoise(x, y),
                        after = SmoothNoise(x + 1e-3f, y);
            EXPECT_NEAR(before, at, 1e-2f) << x << "," << y;
            EXPECT_NEAR(after, at, 1e-2f) << x << "," << y;
            EXPECT_NEAR(SmoothNoise(y, x - 1e-3f), SmoothNoise(y, x + 1e-3f), 2e-2f) << x << "," << y;
        }
    }
    EXPECT_EQ(SmoothNoise(12.25f, 0.31f), SmoothNoise(12.25f, 0.31f));
    // Not a constant: two lattice cells apart the values differ somewhere.
    int differing = 0;
    for (int i = 0; i < 16; ++i)
        if (SmoothNoise(static_cast<float>(i) + 0.5f, 0.5f) !=
            SmoothNoise(static_cast<float>(i) + 2.5f, 0.5f))
            ++differing;
    EXPECT_GT(differing, 8);
}

} // namespace
} // namespace Quildor::Testing
