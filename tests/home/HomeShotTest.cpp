#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/home/HomeShotFixture.h"

namespace Quildor::Tools {
namespace {

TEST_F(HomeShot, ThePlainScreensShowTheirFlatColours) {
    const Rgb bg = Bytes(Arena::Home::Bg);
    {
        auto stage = Drawn("battle-online");
        ASSERT_TRUE(stage);
        ExpectNear(At({540, 900}), bg, "the screen's background");
        // The Battle button without its plaque: the HUD's flat accent button.
        const Engine::Rect box = stage->Rig().Find("battle")->PanelBox();
        ExpectNear(At({box.x + 40, box.y + box.h / 2}), Bytes(Arena::Hud::EnergyColor),
                   "the flat Battle button");
    }
    {
        auto stage = Drawn("menu");
        ASSERT_TRUE(stage);
        ExpectNear(At({540, 300}), Over(Arena::Home::PopupVeil, 0.75f, bg), "the popup's veil");
    }
    {
        auto stage = Drawn("toast");
        ASSERT_TRUE(stage);
        const Engine::Rect box = Access::Toast(stage->Rig().Home()).PanelBox();
        ExpectNear(At({box.x + 16, box.y + box.h / 2}), Over({0.13f, 0.07f, 0.12f, 1}, 0.92f, bg),
                   "the toast's plate");
    }
    {
        auto stage = Drawn("stall");
        ASSERT_TRUE(stage);
        const Engine::Rect board = stage->Rig().Find("stall-board")->PanelBox();
        // Beside the shelf, out of the lanterns' and the glows' reach.
        ExpectNear(At({board.x + 200, board.y + 1200}), Over({0.17f, 0.07f, 0.05f, 1}, 0.92f, bg),
                   "the stall's plain board");
    }
}

TEST_F(HomeShot, TheFixtureArtReplacesThePlainLooks) {
    auto stage = Drawn("battle-online-art");
    ASSERT_TRUE(stage);
    const Engine::Rect box = stage->Rig().Find("battle")->PanelBox();
    const Rgb plaque = At({box.x + 40, box.y + box.h / 2});
    EXPECT_GT(plaque[0], 150);
    EXPECT_LT(plaque[1], 80);
    // The night picture is behind the tab, not the flat background.
    const Rgb sky = At({540, 420});
    EXPECT_NE(sky, Bytes(Arena::Home::Bg));
}

TEST_F(HomeShot, ChestsWithoutArtAreTintedLanternsUnderPaperTags) {
    auto stage = Drawn("chests");
    ASSERT_TRUE(stage);
    Arena::Home& home = stage->Rig().Home();
    // The unlocking mikoshi chest: the kit's lantern in the kind's colour. Its body is the lantern's
    // red, (0.9, 0.2, 0.16), at 30 of 48 texels across and 26 of 64 up.
    const auto& slot = Access::Slots(home).at(2);
    ASSERT_EQ(slot.chest.kind, "mikoshi");
    const Engine::Rect box = slot.pic->PanelBox(false);
    const Engine::Vec2 body{box.x + box.w * (0.125f + 0.75f * 30 / 48), box.y + box.h * (1 - 26.0f / 64)};
    const Engine::Color tint = Access::ChestColor("mikoshi");
    ExpectNear(At(body), Bytes({0.9f * tint.r, 0.2f * tint.g, 0.16f * tint.b, 1}),
               "the mikoshi lantern's body");

    Engine::Ui::Element* tag = stage->Rig().Find("tag");
    ASSERT_NE(tag, nullptr);
    const Engine::Rect paper = tag->PanelBox(false);
    ExpectNear(At({paper.x + 16, paper.y + paper.h / 2}), Bytes({0.95f, 0.88f, 0.72f, 1}),
               "the tag's plain paper");
}

TEST_F(HomeShot, TheRevealBurstsInAWarmFlashOverItsVeil) {
    // Far from the chest and its bloom: the veil over the stall, then the flash over that.
    const Engine::Vec2 corner{60, 1600};
    Rgb veiled{};
    {
        auto stage = Drawn("reveal-0.6");
        ASSERT_TRUE(stage);
        veiled = At(corner);
    }
    auto stage = Drawn("reveal-1.2");
    ASSERT_TRUE(stage);
    const auto* reveal = Access::RevealOf(stage->Rig().Home());
    ASSERT_NE(reveal, nullptr);
    const float alpha = 0.85f - 2.6f * (reveal->t - Arena::Home::OpenAt);
    ASSERT_GT(alpha, 0.5f);
    ExpectNear(At(corner), Over({1, 0.95f, 0.85f, 1}, alpha, veiled), "the flash");
}

TEST_F(HomeShot, TheStampBarIsHalfFullOfItsGlowBar) {
    auto stage = Drawn("pass");
    ASSERT_TRUE(stage);
    Engine::Ui::Element* bar = stage->Rig().Find("stamp-bar");
    ASSERT_NE(bar, nullptr);
    const Engine::Rect box = bar->PanelBox();
    const float middle = box.y + box.h / 2;
    // The glow bar's middle rows are its warm yellow, a little deeper a few rows off the middle.
    const Rgb filled = At({box.x + box.w * 0.25f, middle});
    const Rgb yellow = Bytes({1, 0.93f, 0.62f, 1});
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(filled[c], yellow[c], 10) << "the fill, channel " << c;
    ExpectNear(At({box.x + box.w * 0.75f, middle}),
               Over({0.08f, 0.04f, 0.04f, 1}, 0.85f, Bytes(Arena::Home::Bg)), "the empty half");
    ExpectNear(At({box.x + box.w * 0.49f, middle}), filled, "just before the half");
    ExpectNear(At({box.x + box.w * 0.51f, middle}), At({box.x + box.w * 0.75f, middle}),
               "just after the half");
}

TEST_F(HomeShot, TheEmoteWheelGlowsWarmWhileAnEmoteIsPlaced) {
    auto stage = Drawn("wardrobe-emotes");
    ASSERT_TRUE(stage);
    Engine::Ui::Element* place = stage->Rig().Find("wheel-2");
    ASSERT_NE(place, nullptr);
    const Engine::Rect box = place->PanelBox();
    // The middle of the ring's left side, three units wide, over the page's plain background: the
    // median of a short column along it, so that a firefly behind it does not decide.
    const auto px = renderer->ReadPixels(static_cast<int>(box.x + 1),
                                         HomeStage::H - 1 - static_cast<int>(box.y + box.h / 2) - 4, 1, 9);
    Rgb ring{};
    for (size_t c = 0; c < 3; ++c) {
        std::vector<int> v;
        for (size_t k = 0; k < 9; ++k) v.push_back(px[k * 4 + c]);
        std::nth_element(v.begin(), v.begin() + 4, v.end());
        ring[c] = v[4];
    }
    ExpectNear(ring, Over({1, 0.72f, 0.4f, 1}, 0.85f, Bytes(Arena::Home::Bg)), "the wheel's warm border");
    // Inside the ring: its own dark fill.
    ExpectNear(At({box.x + box.w / 2, box.y + box.h / 2}),
               Over({0.08f, 0.04f, 0.05f, 1}, 0.75f, Bytes(Arena::Home::Bg)), "an empty place");
}

} // namespace
} // namespace Quildor::Tools
