/*
 * Renders effects into a small offscreen picture and judges them by the pixels read back. A test
 * builds a stage, adds an effect, moves time on with Run, then calls Draw and samples the bytes at
 * places that Pixel maps from the stage. Results are compared with the flat ground colour through
 * brightness sums, counts and extents, so no exact effect colour is pinned.
 */
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/Fx.h"
#include "tests/support/OffscreenGl.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Tools {
namespace {

using Engine::Vec3;
using Rgb = std::array<int, 3>;
// The stages and the read-back share this size; if they differed, Pixel and At would address
// different pixels.
constexpr int W = 160, H = 160;

// Effects drawn offscreen over the plain ground and read back at sample pixels.
struct FxShot : Testing::OffscreenGl<W, H> {
    // Draws the stage as it stands and does not advance time, so Run has to come first.
    static std::vector<std::uint8_t> Draw(FxStage& stage) {
        renderer->Render(stage.Scene(), stage.Camera());
        return renderer->ReadPixels(0, 0, W, H);
    }
    // Four bytes per pixel with alpha left out: x = 2, y = 1 starts at byte (160 + 2) * 4 = 648.
    // Coordinates are not range-checked here.
    static Rgb At(const std::vector<std::uint8_t>& px, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static Rgb At(const std::vector<std::uint8_t>& px, Engine::Vec2 p) {
        return At(px, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static int Sum(Rgb c) { return c[0] + c[1] + c[2]; }
    static Rgb Ground() {
        return {Engine::ToByte(FxStage::Ground.r), Engine::ToByte(FxStage::Ground.g),
                Engine::ToByte(FxStage::Ground.b)};
    }
    // One step of difference per channel still counts as ground, which absorbs rounding in the
    // byte conversion.
    static bool IsGround(Rgb c) {
        const Rgb g = Ground();
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - g[i]) > 1) return false;
        return true;
    }
};

TEST_F(FxShot, FlashBrightensItsCentreOnly) {
    FxStage stage({.Width = W, .Height = H, .Span = 4});
    stage.Fx().Flash(stage.At(0.5f), 1.2f);
    stage.Run(0, 0.02f);
    const auto px = Draw(stage);
    const Rgb centre = At(px, stage.Pixel(stage.At(0.5f)));
    EXPECT_GT(Sum(centre), Sum(Ground()) + 60) << "additive white over the ground";
    EXPECT_TRUE(IsGround(At(px, 2, 2))) << "a corner far from the flash";
}

TEST_F(FxShot, GroundRingIsWiderThanTall) {
    FxStage stage({.Width = W, .Height = H, .Span = 5, .Lift = 0});
    stage.Fx().AreaRing(stage.At(), 1, {.color = Engine::Color{1, 1, 1, 1}, .life = 10});
    stage.Run(0, 5);
    const auto px = Draw(stage);
    const Engine::Vec2 c = stage.Pixel(stage.At());
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    // Walks from the centre to the picture's edge and keeps the last pixel that differs from the
    // ground. It must not stop at the first ground pixel, because the inside of a ring may be
    // bare.
    auto extent = [&](int dx, int dy) {
        int far = 0;
        for (int k = 1; k < W; ++k) {
            const int x = cx + dx * k, y = cy + dy * k;
            if (x < 0 || y < 0 || x >= W || y >= H) break;
            if (!IsGround(At(px, x, y))) far = k;
        }
        return far;
    };
    const int wide = extent(1, 0) + extent(-1, 0), tall = extent(0, 1) + extent(0, -1);
    EXPECT_GT(wide, 40) << "the ring is drawn";
    EXPECT_GT(tall, 20);
    // Laid on the ground and foreshortened like the floor.
    EXPECT_NEAR(static_cast<float>(tall) / static_cast<float>(wide), Arena::View::Depth, 0.06f);
}

TEST_F(FxShot, DelayedParticleIsAbsentBeforeItsDelay) {
    FxStage stage({.Width = W, .Height = H, .Span = 4});
    stage.Fx().Spawn("soft", stage.At(0.5f), 1.5f, 1,
                     {.color = Engine::Color{1, 0.9f, 0.6f, 1}, .delay = 0.3f});
    stage.Run(0, 0.25f);
    const Engine::Vec2 p = stage.Pixel(stage.At(0.5f));
    EXPECT_TRUE(IsGround(At(Draw(stage), p)));
    // Time adds up over runs: 0.25 + 0.1 = 0.35, just past the 0.3 delay.
    stage.Run(0, 0.1f);
    EXPECT_GT(Sum(At(Draw(stage), p)), Sum(Ground()) + 100);
}

TEST_F(FxShot, DefaultHitWithoutARegistryLeavesTheGroundUntouched) {
    auto touched = [](const std::vector<std::uint8_t>& px) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += !IsGround(At(px, x, y));
        return n;
    };
    for (const char* card : {"no-such-card", "tower", "kappa"}) {
        FxStage stage({.Width = W, .Height = H, .Registry = false, .Span = 4});
        stage.Fx().Hit(card, stage.At(0.3f), stage.At(0.4f), 0);
        // Samples six moments up to 0.24, so a brief effect is caught too.
        for (int frame = 0; frame < 6; ++frame) {
            stage.Run(0, 0.04f);
            EXPECT_EQ(touched(Draw(stage)), 0) << card << " at frame " << frame;
        }
        // With the stand-in registry the same hit shows its flipbook.
        FxStage shown({.Width = W, .Height = H, .Span = 4});
        shown.Fx().Hit(card, shown.At(0.3f), shown.At(0.4f), 0);
        shown.Run(0, 0.1f);
        EXPECT_GT(touched(Draw(shown)), 200) << card;
    }
}

} // namespace
} // namespace Quildor::Tools
