#include <array>

#include <gtest/gtest.h>

#include "tests/support/FramebufferProbe.h"
#include "tests/support/OffscreenGl.h"
#include "tools/ambienceshot/AmbienceStage.h"

namespace Quildor::Tools {
namespace {

using Rgb = std::array<int, 3>;
using Shot = AmbienceStage::Shot;
constexpr int W = 360, H = 640;

// Offscreen pictures of the ambience over the code-built board, read back at sample pixels.
struct AmbienceShot : Testing::OffscreenGl<W, H> {
    static Rgb At(Engine::Vec2 screen) {
        auto px = renderer->ReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1);
        return {px[0], px[1], px[2]};
    }
    // The median colour of a 9 by 9 block, so that a leaf or an ember drifting over the spot does
    // not decide what it shows.
    static Rgb Ground(const AmbienceStage& stage, Engine::Vec2 tiles) {
        return Testing::MedianColour(*renderer, stage.Pixel(tiles.x, tiles.y), 9);
    }
};

// Seat 0's lane-0 guard tower and the far one of that lane, with the floor further along the same
// lane, past the pools' reach, on the same colour of checker square (milli-tiles).
struct Spots {
    Rgb nearPool, nearFloor, farPool, farFloor;
};

Spots Take(const Shot& shot) {
    AmbienceStage stage(W, H, shot);
    AmbienceShot::renderer->Render(stage.Scene(), stage.Camera());
    auto at = [&](int x, int y) { return AmbienceShot::Ground(stage, Arena::View::Tiles(x, y)); };
    return {at(3500, 6500), at(3500, 2500), at(3500, 25500), at(3500, 29500)};
}

TEST_F(AmbienceShot, PoolsLightTheFloorInTheirSideColourAndDimOnceTheirTowerIsDown) {
    for (int seat : {0, 1}) {
        const std::string at = "seat " + std::to_string(seat);
        // One frame after the scene was built: a tower already down has dimmed its light at once.
        const float frame = 1.0f / 30;
        const Spots lit = Take({.Seat = seat, .Time = frame}),
                    fallen = Take({.Seat = seat, .Fallen = true, .Time = frame});
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(lit.nearPool[c], lit.nearFloor[c]) << at << " channel " << c;
            EXPECT_GE(lit.farPool[c], lit.farFloor[c]) << at << " channel " << c;
        }
        const int nearRed = lit.nearPool[0] - lit.nearFloor[0], farRed = lit.farPool[0] - lit.farFloor[0];
        EXPECT_GT(nearRed, 30) << at;
        EXPECT_GT(farRed, 30) << at;
        // Seat 0's half is lit gold, seat 1's pink, whichever seat looks.
        EXPECT_LT(static_cast<float>(lit.nearPool[2] - lit.nearFloor[2]) / static_cast<float>(nearRed), 0.5f)
            << at;
        EXPECT_GT(static_cast<float>(lit.farPool[2] - lit.farFloor[2]) / static_cast<float>(farRed), 0.55f)
            << at;

        // A tower already down leaves its pool at 30 % and the other side's as it was.
        EXPECT_LT(fallen.nearPool[0], lit.nearPool[0] - 20) << at;
        EXPECT_GE(fallen.nearPool[0], fallen.nearFloor[0]) << at;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fallen.farPool[c], lit.farPool[c], 2) << at << " channel " << c;
    }
}

TEST_F(AmbienceShot, RightSidePiecesAreDrawnMirrored) {
    AmbienceStage stage(W, H, {});
    renderer->Render(stage.Scene(), stage.Camera());
    auto bark = [](Rgb c) { return c[0] < 100 && c[0] > c[2] && c[1] < 70; };
    auto leaves = [](Rgb c) { return c[0] > 150 && c[1] < 110 && c[2] < 80; };
    auto paper = [](Rgb c) { return c[0] > 180 && c[1] < 90 && c[2] < 90; };
    auto tassel = [](Rgb c) { return c[0] > 200 && c[1] > 150 && c[2] < 120; };
    struct Case {
        size_t left, right; // hanging pieces
        AmbienceStage::Piece piece;
        bool (*base)(Rgb);
        bool (*tip)(Rgb);
    };
    const Case cases[] = {
        {0, 3, AmbienceStage::MapleTop, bark, leaves},
        {2, 5, AmbienceStage::Lantern, paper, tassel},
    };
    for (const auto& c : cases) {
        for (size_t k : {c.left, c.right}) {
            const auto& h = stage.Ambience().Hangings()[k];
            const std::string at = std::string(c.piece.Name) + (h.right ? " right" : " left");
            ASSERT_EQ(h.t->Name(), c.piece.Name) << at;
            const Engine::Vec2 base = stage.PiecePixel(h, c.piece, c.piece.Base);
            const Engine::Vec2 tip = stage.PiecePixel(h, c.piece, c.piece.Tip);
            EXPECT_TRUE(c.base(At(base))) << at;
            EXPECT_TRUE(c.tip(At(tip))) << at;
            // The picture's own right side points into the screen on the left and out of it on the right.
            EXPECT_EQ(tip.x > base.x, !h.right) << at;
            EXPECT_EQ(h.right, k == c.right) << at;
        }
    }
}

} // namespace
} // namespace Quildor::Tools
