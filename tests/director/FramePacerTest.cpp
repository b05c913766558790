#include "director/FramePacer.h"

#include <vector>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using Arena::FramePacer;

TEST(FramePacer, CandidateRatesDivideTheRefreshRateFastestFirst) {
    struct Row {
        double Reported;
        std::vector<int> Rates;
    };
    const std::vector<Row> rows = {
        {60, {60, 30}},
        {90, {90, 45, 30}},
        {120, {60, 40, 30}},
        {144, {72, 48, 36}},
        {240, {80, 60, 48, 40, 30}},
        {50, {50}},
        {97, {60, 30}},
        {59.94, {60, 30}},
        {300, {60, 30}},
        {0, {60, 30}},
        {49.4, {60, 30}},
        {240.4, {80, 60, 48, 40, 30}},
        // Halves go to the even neighbour.
        {60.5, {60, 30}},
        {61.5, {62, 31}},
        {-5, {60, 30}},
    };
    for (const Row& r : rows) {
        std::vector<int> applied;
        FramePacer pacer(r.Reported, [&](int rate) { applied.push_back(rate); });
        EXPECT_EQ(pacer.Rates(), r.Rates) << r.Reported;
        // The first target is applied at construction.
        EXPECT_EQ(applied, std::vector<int>{r.Rates.front()}) << r.Reported;
    }
}

TEST(FramePacer, TwoSlowWindowsInARowStepDownAndAGoodOneInBetweenResets) {
    std::vector<int> applied;
    FramePacer pacer(120, [&](int rate) { applied.push_back(rate); });
    ASSERT_EQ(pacer.Target(), 60);
    // Two-second windows of frames of a fixed length: at 60 the threshold is 18.67 ms.
    const auto window = [&](float ms) {
        const float dt = ms / 1000;
        for (float t = 0; t < 2.0f;) {
            pacer.Frame(dt);
            t += dt;
        }
    };
    window(18.6f);
    EXPECT_EQ(pacer.SlowWindows(), 0);
    window(18.7f);
    EXPECT_EQ(pacer.SlowWindows(), 1);
    window(16.0f); // a good window resets the count
    EXPECT_EQ(pacer.SlowWindows(), 0);
    window(18.7f);
    window(18.7f);
    EXPECT_EQ(pacer.Target(), 40);
    EXPECT_EQ(pacer.SlowWindows(), 0);
    EXPECT_EQ(applied, (std::vector<int>{60, 40}));
    // At 40 the threshold is 28 ms; at the last rate the count only grows.
    window(28.5f);
    window(28.5f);
    EXPECT_EQ(pacer.Target(), 30);
    for (int i = 0; i < 3; ++i) window(100);
    EXPECT_EQ(pacer.Target(), 30);
    EXPECT_EQ(pacer.SlowWindows(), 3);
    // Fast frames never step back up; a reset does.
    for (int i = 0; i < 5; ++i) window(5);
    EXPECT_EQ(pacer.Target(), 30);
    pacer.Reset();
    EXPECT_EQ(pacer.Target(), 60);
    EXPECT_EQ(pacer.SlowWindows(), 0);
    EXPECT_EQ(applied.back(), 60);
}

TEST(FramePacer, AWindowClosesOnlyAtTwoSeconds) {
    FramePacer pacer(60, {});
    // 1.975 s of slow frames (25 ms against 18.67): not a window yet.
    for (int i = 0; i < 79; ++i) pacer.Frame(0.025f);
    EXPECT_EQ(pacer.SlowWindows(), 0);
    pacer.Frame(0.05f); // reaches 2 s and closes a slow window
    EXPECT_EQ(pacer.SlowWindows(), 1);
    // The next window starts empty.
    for (int i = 0; i < 79; ++i) pacer.Frame(0.025f);
    EXPECT_EQ(pacer.SlowWindows(), 1);
}

TEST(FramePacer, WeakPhonesRenderAt720OnTheShorterSide) {
    struct Row {
        int MemoryMb, W, H;
        std::optional<std::pair<int, int>> Result;
    };
    const std::vector<Row> rows = {
        {4096, 1080, 2400, std::pair{720, 1600}},
        {3000, 2400, 1080, std::pair{1600, 720}},
        {6144, 1080, 2400, std::nullopt},
        {4096, 720, 1600, std::nullopt},
        {4096, 760, 1600, std::nullopt},
        {4096, 761, 1600, std::pair{720, 1514}},
        // 1000 * 720 / 800 = 900 exactly; 1300 * 0.9 = 1170.
        {2048, 800, 1300, std::pair{720, 1170}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FramePacer::WeakPhoneResolution(r.MemoryMb, r.W, r.H), r.Result) << r.W;
}

} // namespace
} // namespace Quildor::Testing
