#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tests/support/MissingDevice.h"
#include "tools/hudshot/HudStage.h"

namespace Quildor::Tools {
namespace {

using Rgba = HudStage::Rgba;
using Engine::Vec2;
using Testing::HudInside;

constexpr int W = 540, H = 960;

// The HUD over the board drawn offscreen, read back at sample points of the panel.
struct HudShot : ::testing::Test {
    static inline std::unique_ptr<Engine::GlWindow> window;
    static inline std::unique_ptr<Engine::GlRenderer> renderer;
    static inline std::string why;

    static void SetUpTestSuite() {
        auto opened = Engine::GlWindow::Open({.Title = "test", .Width = W, .Height = H, .Hidden = true});
        if (!opened) {
            why = opened.Error();
            return;
        }
        window = std::move(opened).Value();
        auto created = Engine::GlRenderer::Create();
        if (created)
            renderer = std::move(created).Value();
        else
            why = created.Error();
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        if (!renderer) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + why);
    }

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

} // namespace
} // namespace Quildor::Tools
