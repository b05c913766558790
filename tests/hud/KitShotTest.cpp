/*
 * Renders sheets of card faces and widgets offscreen and compares single pixels with colours and
 * positions worked out from the kit's proportions. A test first puts a sheet on the stage with
 * Faces, Widgets or Sizes, then calls Draw, and only then reads pixels, because the reads see
 * whatever was rendered last. Faces are found in stage.Shown() by the card's Index. A pixel equal
 * to the backdrop means that nothing covers that spot.
 */
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "sim/Decks.h"
#include "tests/support/OffscreenGl.h"
#include "tools/kitshot/KitStage.h"

namespace Quildor::Tools {
namespace {

using Rgba = std::array<int, 4>;
using Art = KitStage::Art;
using Mode = KitStage::Mode;

// The alpha of the colour is dropped for 255, so that exact comparisons with an opaque pixel read
// back hold in all four channels.
Rgba Bytes(Engine::Color c) {
    return {Engine::ToByte(c.r), Engine::ToByte(c.g), Engine::ToByte(c.b), 255};
}

// Compares red, green and blue each on its own, with the tolerance included; alpha is ignored.
bool Near(Rgba a, Rgba b, int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    return true;
}

std::string Str(Rgba c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The kit's sheets drawn offscreen, read back at points of their faces and widgets.
struct KitShot : Testing::OffscreenGl<KitStage::Width, KitStage::Height> {
    KitStage stage;
    const Rgba backdrop = Bytes(KitStage::Backdrop);

    // Has to run after each change of sheet and before At. Tests that draw in a loop pass the same
    // name every time, so a saved picture shows the last combination, not each one.
    void Draw(const char* name) {
        stage.Draw(*renderer);
        // Pictures for a person to look at, when asked for.
        if (const char* dir = std::getenv("QUILDOR_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            auto saved = renderer->SaveScreenshot(std::filesystem::path(dir) / name, KitStage::Width,
                                                  KitStage::Height);
            EXPECT_TRUE(saved) << saved.Error();
        }
    }
    Rgba At(Engine::Vec2 panelPoint) const {
        // Panel units are turned into render pixels first; the casts then drop the fraction to
        // pick one pixel.
        const Engine::Vec2 p = KitStage::Pixel(panelPoint);
        auto px = renderer->ReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1);
        return {px[0], px[1], px[2], px[3]};
    }
    // The pixel at a point of a face in its own units (from the top left of its border box).
    Rgba On(const Arena::CardFace& f, Engine::Vec2 local) const { return At(f.El->ToPanel(local)); }
    // Every face's colour at a point given in fractions of its size.
    std::vector<Rgba> Sample(Engine::Vec2 fraction) const {
        // Keeps the order of Shown(), so entry i belongs to the card with index i.
        std::vector<Rgba> out;
        for (const auto& f : stage.Shown())
            out.push_back(On(*f, {fraction.x * KitStage::FaceW, fraction.y * KitStage::FaceH}));
        return out;
    }
};

TEST_F(KitShot, FramesAreTheRarityColourOrItsGlowAndCornersAreClear) {
    // b is the frame's thickness, 2 % of the width but at least 3 units: a width of 200 gives 4, a
    // width of 100 gives 3. The points at b / 2 lie in the middle of the frame, one on each side.
    const float w = KitStage::FaceW, h = KitStage::FaceH, b = std::max(0.02f * w, 3.0f);
    for (Art art : {Art::Stills, Art::Fixtures})
        for (Mode mode : {Mode::Plain, Mode::Glowing}) {
            stage.Faces(art, mode);
            Draw("probe-frames.png");
            for (const Sim::CardDef& def : Sim::Cards::All()) {
                const auto& f = *stage.Shown()[static_cast<size_t>(def.Index)];
                Engine::Color c = Arena::Hud::RarityColor(def.Rarity);
                // Glowing moves each channel 65 % of the way to white: 0.2 becomes 0.2 + 0.65 *
                // 0.8 = 0.72.
                if (mode == Mode::Glowing)
                    c = {c.r + 0.65f * (1 - c.r), c.g + 0.65f * (1 - c.g), c.b + 0.65f * (1 - c.b), 1};
                const std::string what = def.Id + ", " + KitStage::Name(art) + ", " + KitStage::Name(mode);
                for (Engine::Vec2 p : {Engine::Vec2{b / 2, h / 2}, Engine::Vec2{w / 2, b / 2},
                                       Engine::Vec2{w - b / 2, h / 3}, Engine::Vec2{w / 3, h - b / 2}})
                    EXPECT_TRUE(Near(On(f, p), Bytes(c), 3))
                        << what << ": " << Str(On(f, p)) << " at " << p.x << ", " << p.y;
                // So close to the corner the rounding leaves nothing of the card, so the backdrop
                // has to match exactly, without a tolerance.
                for (Engine::Vec2 p : {Engine::Vec2{1, 1}, Engine::Vec2{w - 1.5f, 1},
                                       Engine::Vec2{1, h - 1.5f}, Engine::Vec2{w - 1.5f, h - 1.5f}})
                    EXPECT_EQ(On(f, p), backdrop) << what << ": the corner at " << p.x << ", " << p.y;
            }
        }
}

TEST_F(KitShot, TheCostSealShowsUnlessLockedAndTheBadgeExactlyOnCardsThatHitAir) {
    const float w = KitStage::FaceW, h = KitStage::FaceH;
    // The seal point comes to 0.1 w from the left and 0.2 w from the bottom: an inset of 0.05 w
    // plus 0.15 w reaches the disc's centre, and 0.1 w back to the left avoids the digit.
    const Rgba seal = Bytes({0.62f, 0.09f, 0.07f, 1}), navy = Bytes({0.17f, 0.16f, 0.38f, 1});
    // Left of the cost digit, inside the seal's disc; inside the badge's disc above its wing.
    const Engine::Vec2 sealAt{0.05f * w + 0.15f * w - 0.1f * w, h - 0.05f * w - 0.15f * w};
    const float b = std::max(0.02f * w, 3.0f), airBorder = std::max(0.014f * w, 2.0f);
    // For a width of 200, b is 4 and airBorder 2.8, so the point is x = 200 - 4 - 12 - 22 = 162
    // and y = 4 + 12 + 2.8 + 3 = 21.8, just under the badge's top border.
    const Engine::Vec2 badgeAt{w - b - 0.06f * w - 0.11f * w, b + 0.06f * w + airBorder + 0.015f * w};
    for (Art art : {Art::Stills, Art::Fixtures})
        for (Mode mode : {Mode::Plain, Mode::Locked}) {
            stage.Faces(art, mode);
            Draw("probe-seals.png");
            int badges = 0;
            for (const Sim::CardDef& def : Sim::Cards::All()) {
                const auto& f = *stage.Shown()[static_cast<size_t>(def.Index)];
                const std::string what = def.Id + ", " + KitStage::Name(art) + ", " + KitStage::Name(mode);
                // Comparing the two truths checks both ways: the seal has to be there on a plain
                // card and gone from a locked one.
                EXPECT_EQ(Near(On(f, sealAt), seal, 3), mode != Mode::Locked)
                    << what << ": " << Str(On(f, sealAt));
                const bool badge = Near(On(f, badgeAt), navy, 4);
                // Expected alike in both modes, as locking a card hides its seal but not its
                // badge.
                EXPECT_EQ(badge, Sim::Decks::HitsAir(def.Index)) << what << ": " << Str(On(f, badgeAt));
                badges += badge;
            }
            // If no card hit air, the comparisons above would all agree on false and prove nothing
            // about the badge.
            EXPECT_GT(badges, 0);
        }
}

TEST_F(KitShot, TheVeilDarkensTheWholeCardButTheSealAndBadge) {
    // Fractions of the face, chosen away from the seal at the bottom left and the badge at the top
    // right, which the veil leaves alone.
    const Engine::Vec2 points[] = {{0.5f, 0.5f}, {0.3f, 0.25f}, {0.7f, 0.7f}};
    for (Art art : {Art::Stills, Art::Fixtures}) {
        // Indexed by point, then by card. The plain colours are collected before the dimmed sheet
        // is drawn over them.
        std::vector<std::vector<Rgba>> plain, dimmed;
        stage.Faces(art, Mode::Plain);
        Draw("probe-plain.png");
        for (Engine::Vec2 p : points) plain.push_back(Sample(p));
        stage.Faces(art, Mode::Dimmed);
        Draw("probe-dimmed.png");
        for (Engine::Vec2 p : points) dimmed.push_back(Sample(p));
        const Engine::Color veil{0.04f, 0.03f, 0.06f, 0.45f};
        for (size_t k = 0; k < std::size(points); ++k)
            for (size_t i = 0; i < plain[k].size(); ++i) {
                const Rgba under = plain[k][i];
                // Ordinary alpha blending at 0.45: a red of 200 under the veil becomes 0.55 * 200
                // + 0.45 * 255 * 0.04 = 114.6, so 115 is expected.
                const Rgba want = {static_cast<int>(std::lround(0.55 * under[0] + 0.45 * 255 * veil.r)),
                                   static_cast<int>(std::lround(0.55 * under[1] + 0.45 * 255 * veil.g)),
                                   static_cast<int>(std::lround(0.55 * under[2] + 0.45 * 255 * veil.b)), 255};
                EXPECT_TRUE(Near(dimmed[k][i], want, 3))
                    << Sim::Cards::Get(static_cast<int>(i)).Id << " " << KitStage::Name(art) << " at point "
                    << k << ": " << Str(dimmed[k][i]) << " over " << Str(under);
            }
    }
}

TEST_F(KitShot, RedArtOnlyForTheAccentButtonAndFlatButtonsAreRoundedBoxesOfTheirColour) {
    stage.Widgets();
    Draw("probe-widgets.png");
    auto box = [&](const char* name) { return stage.Named(name).PanelBox(); };
    auto left = [&](const char* name) {
        const Engine::Rect r = box(name);
        // Halfway down the left part of the button, well in from the edge and its rounded corners.
        return At({r.x + 40, r.y + r.h / 2});
    };
    // A flat button is one even colour, so this needs no tolerance, unlike the painted ones below.
    EXPECT_EQ(left("flat-energy"), Bytes(Arena::Hud::EnergyColor));
    EXPECT_EQ(left("flat-slate"), Bytes(KitStage::Slate));
    const Rgba red = left("red"), dark = left("dark");
    EXPECT_GT(red[0], red[1] + 80) << Str(red);
    EXPECT_FALSE(Near(red, Bytes(Arena::Hud::EnergyColor), 20))
        << "the art, not the flat colour: " << Str(red);
    EXPECT_LT(dark[0], 110) << Str(dark);
    EXPECT_GT(dark[2], dark[1]) << Str(dark);
    for (const char* name : {"flat-energy", "flat-slate"}) {
        const Engine::Rect r = box(name);
        EXPECT_EQ(At({r.x + 2, r.y + 2}), backdrop) << name << ": a rounded corner";
        EXPECT_EQ(At({r.x + r.w - 3, r.y + r.h - 3}), backdrop) << name << ": a rounded corner";
    }
    // The picture given both a texture and a sprite shows the sprite (a warm portrait, not the
    // blue night of the sheet).
    const Engine::Rect both = box("picture-both"), tex = box("picture-texture");
    // Both pictures are read at the same relative spot, 15 % down the middle. Were the texture
    // shown instead of the sprite, this pixel would lean to blue as the sheet does.
    const Rgba portrait = At({both.x + both.w / 2, both.y + both.h * 0.15f});
    const Rgba sheet = At({tex.x + tex.w / 2, tex.y + tex.h * 0.15f});
    EXPECT_GT(portrait[0], portrait[2] + 60) << Str(portrait);
    EXPECT_GT(sheet[2], sheet[0]) << Str(sheet);
}

TEST_F(KitShot, ATurnedFaceClipsItsShineToItsRoundedBox) {
    stage.Sizes();
    Draw("probe-turned.png");
    Engine::Ui::Element& turned = stage.Named("turned");
    Engine::Ui::Element& shine = *turned.Find("shine");
    // The band has to be strongly visible, or finding no shine outside the card would say nothing
    // about clipping.
    ASSERT_GT(shine.Style().Opacity, 0.85f);
    const Engine::Vec2 size = turned.Size();
    // Walk down the middle of the band; note where it is just outside the card and just inside.
    std::optional<Engine::Vec2> outside, inside;
    const Engine::Vec2 band = shine.Size();
    for (float y = 0; y < band.y; y += 0.5f) {
        // The point goes from the band's own units to the panel and from there into the card's, so
        // the test works whatever the turn of either.
        const Engine::Vec2 panel = shine.ToPanel({band.x / 2, y});
        const Engine::Vec2 local = turned.ToLocal(panel);
        // Staying 20 units off the sides leaves the top edge as the one being crossed and keeps
        // the rounded corners out of it.
        if (local.x < 20 || local.x > size.x - 20) continue;
        // Negative y is above the card. The first match in each range is kept: 8 to 12 units
        // outside, 20 to 24 inside.
        if (!outside && local.y > -12 && local.y < -8) outside = panel;
        if (!inside && local.y > 20 && local.y < 24) inside = panel;
    }
    // Stops the test here, since both points are dereferenced below.
    ASSERT_TRUE(outside && inside) << "the band crosses the card's top edge";
    const Engine::Rect bounds = turned.PanelBox();
    EXPECT_TRUE(outside->x > bounds.x && outside->x < bounds.x + bounds.w && outside->y > bounds.y &&
                outside->y < bounds.y + bounds.h)
        << "the point is inside the turned card's bounding box, so only the turned clip hides it";
    EXPECT_EQ(At(*outside), backdrop) << "the shine is clipped";
    EXPECT_NE(At(*inside), backdrop);
    for (Engine::Vec2 corner : {Engine::Vec2{1.5f, 1.5f}, Engine::Vec2{size.x - 2, size.y - 2}})
        EXPECT_EQ(At(turned.ToPanel(corner)), backdrop) << "a turned rounded corner";
    // Shows that the card is drawn at all, so the bare corners come from its rounding.
    EXPECT_NE(At(turned.ToPanel({size.x / 2, size.y / 2})), backdrop);
}

} // namespace
} // namespace Quildor::Tools
