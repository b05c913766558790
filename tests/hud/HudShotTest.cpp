#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/OffscreenGl.h"
#include "tests/support/TestClip.h"
#include "tools/hudshot/HudStage.h"

namespace Quildor::Tools {
namespace {

using Rgba = HudStage::Rgba;
using Engine::Vec2;
using Testing::HudInside;

constexpr int W = 540, H = 960;

// The HUD over the board drawn offscreen, read back at sample points of the panel.
struct HudShot : Testing::OffscreenGl<W, H> {
    static std::unique_ptr<HudStage> Shot(HudStage::Moment moment, HudStage::Options o = {}) {
        auto stage = std::make_unique<HudStage>(o);
        stage->Show(moment);
        stage->Draw(*renderer);
        return stage;
    }
    static Rgba At(HudStage& stage, Vec2 panel) { return stage.At(*renderer, panel); }
    static Vec2 Centre(Engine::Ui::Element& e) {
        const Engine::Rect r = e.PanelBox();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

int Sum(Rgba c) {
    return c[0] + c[1] + c[2];
}

std::string Show(Rgba c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

TEST_F(HudShot, EnergyBarIsFilledUpToItsEnergyAndEmptyBeyond) {
    auto stage = Shot(HudStage::Moment::MidMatch);
    const Engine::Rect bar = stage->Rig().Find("fill").PanelBox(false);
    const float y = bar.y + bar.h / 2;
    // 6.4 points fill 64 % of the bar; sample between its tick marks.
    const Rgba filled = At(*stage, {bar.x + 0.35f * bar.w, y});
    const Rgba beyond = At(*stage, {bar.x + 0.85f * bar.w, y});
    EXPECT_GT(filled[0], 200) << Show(filled);
    EXPECT_GT(filled[1], 120) << Show(filled);
    EXPECT_LT(Sum(beyond), 120) << Show(beyond);
}

TEST_F(HudShot, HeldCardStandsAboveTheHandAndGlows) {
    auto stage = Shot(HudStage::Moment::MidMatch);
    Arena::Hud& hud = stage->Hud();
    const Engine::Rect held = HudInside::Slot(hud, HudStage::Held).PanelBox(false);
    const Engine::Rect plain = HudInside::Slot(hud, HudStage::Dear).PanelBox(false);
    // Raised by 34 and grown by a tenth about its centre: its top edge is 50 above its place.
    const float edge = held.y - 34 - 0.05f * held.h + 2.5f;
    const Rgba raised = At(*stage, {held.x + held.w / 2, edge});
    const Rgba above = At(*stage, {plain.x + plain.w / 2, edge});
    EXPECT_GT(std::max({raised[0], raised[1], raised[2]}), 200) << "the glowing frame " << Show(raised);
    EXPECT_LT(std::max({above[0], above[1], above[2]}), 120)
        << "only the board above a plain card " << Show(above);
}

TEST_F(HudShot, CardTooDearIsDimmed) {
    auto dear = Shot(HudStage::Moment::MidMatch);
    const Engine::Rect slot = HudInside::Slot(dear->Hud(), HudStage::Dear).PanelBox(false);
    const Vec2 body{slot.x + slot.w / 2, slot.y + 0.35f * slot.h};
    const Rgba dimmed = At(*dear, body);
    auto rich = Shot(HudStage::Moment::MidMatch, {.Energy = 10});
    const Rgba bright = At(*rich, body);
    EXPECT_LT(Sum(dimmed) * 10, Sum(bright) * 8) << Show(dimmed) << " against " << Show(bright);
}

TEST_F(HudShot, MenuCoversTheBoardWithItsBackdrop) {
    const Vec2 sky{540, 300};
    auto match = Shot(HudStage::Moment::MidMatch);
    const Rgba board = At(*match, sky);
    auto plain = Shot(HudStage::Moment::ConnectingMenu, {.Art = false});
    const Rgba menu = At(*plain, sky);
    // (0.07, 0.05, 0.1) at 0.97 over the board.
    EXPECT_NEAR(menu[0], 18, 4) << Show(menu);
    EXPECT_NEAR(menu[1], 13, 4) << Show(menu);
    EXPECT_NEAR(menu[2], 26, 4) << Show(menu);
    EXPECT_GT(Sum(board), Sum(menu) + 60) << "the board shows without the menu " << Show(board);
    // With the painted backdrop: a stall's red roof, dimmed by its tint.
    auto title = Shot(HudStage::Moment::TitleMenu);
    const Rgba roof = At(*title, {170, 1500});
    EXPECT_GT(roof[0], roof[2] + 20) << Show(roof);
    EXPECT_GT(roof[0], menu[0] + 20) << Show(roof);
}

TEST_F(HudShot, LitLanternsShineAndUnlitOnesAreGrey) {
    for (bool art : {false, true}) {
        SCOPED_TRACE(art ? "painted lanterns" : "code-drawn crowns");
        auto stage = Shot(HudStage::Moment::MidMatch, {.Art = art});
        auto& frame = HudInside::Frame(stage->Hud());
        // One of the player's lit, two of the opponent's.
        const Rgba lit = At(*stage, Centre(*frame.ownCrowns[0]));
        const Rgba unlit = At(*stage, Centre(*frame.ownCrowns[2]));
        const Rgba enemyLit = At(*stage, Centre(*frame.enemyCrowns[1]));
        for (Rgba c : {lit, enemyLit}) {
            EXPECT_GT(c[0], 200) << Show(c);
            EXPECT_GT(c[0], c[2] + 80) << Show(c);
        }
        EXPECT_LT(unlit[0], 130) << Show(unlit);
        EXPECT_LT(std::abs(unlit[0] - unlit[2]), 40) << Show(unlit);
    }
}

TEST_F(HudShot, StampStrikesWithItsSeal) {
    auto stage = Shot(HudStage::Moment::StampHit);
    const Engine::Rect seal = stage->Rig().Find("stampPic").PanelBox(false);
    const Rgba red = At(*stage, {seal.x + seal.w / 2, seal.y + 0.85f * seal.h});
    EXPECT_GT(red[0], 150) << Show(red);
    EXPECT_LT(red[1], 90) << Show(red);
    EXPECT_EQ(HudInside::Sparks(stage->Hud()).liveSparks, 16) << "the hit's sparks fly";
}

TEST_F(HudShot, LanternLitSwingsOnARedClothWithTheLitLantern) {
    for (bool art : {true, false}) {
        SCOPED_TRACE(art ? "fixture cloth" : "flat cloth");
        auto stage = Shot(HudStage::Moment::ClothSwing, {.Art = art});
        const Engine::Rect cloth = stage->Rig().Find("clothBox").PanelBox(false);
        const Rgba red = At(*stage, {cloth.x + 0.1f * cloth.w, cloth.y + 0.55f * cloth.h});
        EXPECT_GT(red[0], 150) << Show(red);
        EXPECT_LT(red[1], 90) << Show(red);
        Engine::Ui::Element& icon = *stage->Rig().Find("clothArt").Find("icon");
        const Rgba lantern = At(*stage, Centre(icon));
        EXPECT_GT(lantern[0], 200) << Show(lantern);
        EXPECT_GT(lantern[0], lantern[2] + 80) << Show(lantern);
        // Mid-swing: the cloth is turned.
        EXPECT_GT(std::abs(stage->Rig().Find("clothArt").Style().Rotate), 0.5f);
    }
}

TEST_F(HudShot, WheelAndBothBubblesShowTheirEmotes) {
    auto stage = Shot(HudStage::Moment::EmoteWheel);
    // The laughing face is yellow, the angry one red.
    auto yellow = [](Rgba c) { return c[0] > 200 && c[1] > 150 && c[2] < 120; };
    auto red = [](Rgba c) { return c[0] > 200 && c[1] < 140 && c[2] < 120; };
    const Rgba slot = At(*stage, Centre(*stage->Rig().Find("wheelSlot0").Find("pic")));
    EXPECT_TRUE(yellow(slot)) << Show(slot);
    const Rgba angrySlot = At(*stage, Centre(*stage->Rig().Find("wheelSlot2").Find("pic")));
    EXPECT_TRUE(red(angrySlot)) << Show(angrySlot);
    auto& emotes = HudInside::Emotes(stage->Hud());
    // Between the eyes, above the mouth.
    const Rgba own = At(*stage, Centre(*emotes.bubbles[0].pic) - Engine::Vec2{0, 25});
    const Rgba enemy = At(*stage, Centre(*emotes.bubbles[1].pic) - Engine::Vec2{0, 25});
    EXPECT_TRUE(yellow(own)) << Show(own);
    EXPECT_TRUE(red(enemy)) << Show(enemy);
}

// How far below the rope row's top a column meets the rope's warm highlight: the row, within the
// band the rope can reach, where green stands most above blue (the captain's robe, the wash and
// the glow all lean the other way).
float RopeAt(HudStage& stage, float x, const Engine::Rect& row) {
    float best = 0;
    int most = -1000;
    for (float y = row.y + 20; y < row.y + 110; y += 1) {
        const Rgba c = HudShot::At(stage, {x, y});
        if (c[1] - c[2] > most) most = c[1] - c[2], best = y - row.y;
    }
    return best;
}

TEST_F(HudShot, EndScreenHangsItsLanternsOnASaggingRopeAndShowsTheCaptain) {
    auto lit = Shot(HudStage::Moment::EndScreen);
    Arena::Hud& hud = lit->Hud();
    const Engine::Rect row = lit->Rig().Find("ropeRow").PanelBox(false);
    // Between the lanterns the rope hangs 71 below the row's top, near its end 40 (its highlight
    // 1.6 above its middle).
    EXPECT_NEAR(RopeAt(*lit, 680, row), 71.2f - 1.6f, 3);
    EXPECT_NEAR(RopeAt(*lit, 1030, row), 39.8f - 1.6f, 3);

    // A lit lantern's halo against the same place with no lantern won.
    auto& lantern = HudInside::End(hud).endLanterns[0];
    const Engine::Rect box = lantern.box->PanelBox(false);
    const Engine::Vec2 glowAt{box.x - 30, box.y + 110};
    const Rgba halo = At(*lit, glowAt);
    auto unlit = Shot(HudStage::Moment::EndScreen, {.Crowns = 0});
    const Rgba dark = At(*unlit, glowAt);
    EXPECT_GT(halo[0], dark[0] + 30) << Show(halo) << " against " << Show(dark);

    // The fox's face on the still.
    const Engine::Rect captain = lit->Rig().Find("captainBox").PanelBox();
    const Rgba fur = At(*lit, {captain.x + 0.5f * captain.w, captain.y + 0.22f * captain.h});
    EXPECT_GT(fur[0], 200) << Show(fur);
    EXPECT_GT(fur[1], 90) << Show(fur);
    EXPECT_LT(fur[2], 110) << Show(fur);
}

TEST_F(HudShot, EndScreenWithAClipShowsItsColourAndTheWashThroughItsClearHalf) {
    auto clip = Shot(HudStage::Moment::EndScreen, {.Clip = true});
    ASSERT_TRUE(clip->ClipWritten()) << clip->ClipWritten().Error();
    auto& state = HudInside::Clip(clip->Hud());
    ASSERT_TRUE(state.endClipShown);
    const Engine::Rect captain = clip->Rig().Find("captainBox").PanelBox();
    const Testing::Rgb colour = Testing::ClipColour(static_cast<int>(state.endClipFrame));
    const Rgba upper = At(*clip, {captain.x + 0.5f * captain.w, captain.y + 0.25f * captain.h});
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(upper[c], colour[c], 30) << Show(upper);

    // The lower half is clear: what shows there is what shows with no captain at all.
    auto none = Shot(HudStage::Moment::EndScreen, {.Art = false});
    const Engine::Vec2 lowAt{captain.x + 0.5f * captain.w, captain.y + 0.8f * captain.h};
    const Rgba low = At(*clip, lowAt), wash = At(*none, lowAt);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(low[c], wash[c], 12) << Show(low) << " against " << Show(wash);
}

} // namespace
} // namespace Quildor::Tools
