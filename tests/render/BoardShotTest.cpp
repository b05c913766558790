#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/OffscreenGl.h"
#include "tools/boardshot/BoardStage.h"

namespace Quildor::Tools {
namespace {

using Rgba = std::array<int, 4>;
using Shot = BoardStage::Shot;
constexpr int W = 270, H = 480;

// Offscreen pictures of the code-built board, read back at sample pixels on the ground.
struct BoardShot : Testing::OffscreenGl<W, H> {
    // The colours at displayed tile positions after drawing one shot.
    static std::vector<Rgba> Take(const Shot& shot, const std::vector<Engine::Vec2>& tiles) {
        BoardStage stage(W, H, shot);
        renderer->Render(stage.Scene(), stage.Camera());
        std::vector<Rgba> out;
        for (Engine::Vec2 t : tiles) {
            Engine::Vec2 p = stage.Pixel(t.x, t.y);
            auto px = renderer->ReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1);
            out.push_back({px[0], px[1], px[2], px[3]});
        }
        return out;
    }
};

bool Dimmed(Rgba shown, Rgba plain) {
    // Half the dark tint over the floor: every channel well below the undimmed floor.
    for (int c = 0; c < 3; ++c)
        if (shown[c] > plain[c] * 0.7 + 4) return false;
    return shown[0] + shown[1] + shown[2] > 0;
}

bool Same(Rgba a, Rgba b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 2) return false;
    return true;
}

TEST_F(BoardShot, FloorShowsTheCanalAndBridges) {
    // The middle of the canal between the bridges, and the middle of each bridge's planks.
    auto px = Take({.Overlay = false}, {{9, 16.1f}, {3.5f, 15.6f}, {14.5f, 15.6f}});
    EXPECT_GT(px[0][2], px[0][0] + 40) << "canal is blue";
    EXPECT_GT(px[0][2], px[0][1]);
    for (int k : {1, 2}) {
        EXPECT_GT(px[k][0], px[k][1]) << "bridge " << k << " is wood";
        EXPECT_GT(px[k][1], px[k][2]) << "bridge " << k << " is wood";
        EXPECT_GT(px[k][0], 80) << "bridge " << k;
    }
}

TEST_F(BoardShot, OverlayDimsTheFarHalfAndOpenPocketsStayClear) {
    // Displayed tiles: the far half (left and right), the near half, and the two pocket areas.
    const std::vector<Engine::Vec2> at = {{6, 27}, {12, 27}, {6, 7}, {12, 7}, {4.5f, 20}, {13.5f, 20}};
    enum { FarLeft, FarRight, NearLeft, NearRight, PocketLeft, PocketRight };
    struct Case {
        const char* what;
        Shot shot;
        bool pocketLeftClear, pocketRightClear; // on screen
    };
    const Case cases[] = {
        {"seat 0", {.Seat = 0}, false, false},
        {"seat 0, left pocket", {.Seat = 0, .LeftOpen = true}, true, false},
        {"seat 1 mirrored", {.Seat = 1}, false, false},
        {"seat 1 mirrored, its left pocket on the right", {.Seat = 1, .LeftOpen = true}, false, true},
    };
    for (const auto& c : cases) {
        Shot plainShot = c.shot;
        plainShot.Overlay = false;
        const auto plain = Take(plainShot, at), shown = Take(c.shot, at);
        EXPECT_TRUE(Dimmed(shown[FarLeft], plain[FarLeft])) << c.what;
        EXPECT_TRUE(Dimmed(shown[FarRight], plain[FarRight])) << c.what;
        EXPECT_TRUE(Same(shown[NearLeft], plain[NearLeft])) << c.what;
        EXPECT_TRUE(Same(shown[NearRight], plain[NearRight])) << c.what;
        EXPECT_EQ(Same(shown[PocketLeft], plain[PocketLeft]), c.pocketLeftClear) << c.what;
        EXPECT_EQ(Dimmed(shown[PocketLeft], plain[PocketLeft]), !c.pocketLeftClear) << c.what;
        EXPECT_EQ(Same(shown[PocketRight], plain[PocketRight]), c.pocketRightClear) << c.what;
        EXPECT_EQ(Dimmed(shown[PocketRight], plain[PocketRight]), !c.pocketRightClear) << c.what;
    }
}

} // namespace
} // namespace Quildor::Tools
