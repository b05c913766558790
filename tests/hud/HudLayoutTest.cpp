#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Rect;
using Engine::Vec2;

std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + ")";
}

void ExpectNear(const Rect& got, const Rect& want, const std::string& what, float eps = 0.01f) {
    EXPECT_TRUE(std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps &&
                std::abs(got.w - want.w) < eps && std::abs(got.h - want.h) < eps)
        << what << ": got " << Str(got) << ", want " << Str(want);
}

void ExpectNear(Vec2 got, Vec2 want, const std::string& what, float eps = 0.01f) {
    EXPECT_TRUE(std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps)
        << what << ": got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

// The HUD's boxes on three screens: a phone of the reference shape, a taller phone (the page grows
// taller, the bars keep their heights) and a desktop window of half the size (the same page,
// drawn at half a pixel a unit).
struct Screen {
    const char* name;
    int w, h;
    float bottomY; // where the hand panel starts on the page
    Rect arenaScreen;
};

const Screen screens[] = {
    {"1080 x 1920", 1080, 1920, 1420, {0, 500, 1080, 1280}},
    {"1080 x 2340", 1080, 2340, 1840, {0, 500, 1080, 1700}},
    {"540 x 960 window", 540, 960, 1420, {0, 250, 540, 640}},
};

TEST(HudLayout, BoxesOfTheFrameOnThreeScreens) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        HudRig rig({.Width = s.w, .Height = s.h});
        rig.Frames(2);
        const float b = s.bottomY;
        const float pageH = b + 500;
        auto box = [&](std::string_view n) { return rig.Find(n).PanelBox(false); };
        ExpectNear(box("safe"), {0, 0, 1080, pageH}, "safe");
        ExpectNear(box("top"), {0, 0, 1080, 140}, "top bar");
        ExpectNear(box("arena"), {0, 140, 1080, b - 140}, "arena");
        ExpectNear(box("bottom"), {0, b, 1080, 500}, "hand panel");
        // The clock: "3:00" at 72 (144 wide with the fixed advances) inside 120 of padding each side,
        // centred between the two 260-wide lantern rows.
        ExpectNear(box("clock"), {348, 28, 384, 84}, "clock");
        ExpectNear(box("enemyCrowns"), {24, box("enemyCrowns").y, 260, box("enemyCrowns").h}, "enemy row");
        ExpectNear(box("ownCrowns"), {796, box("ownCrowns").y, 260, box("ownCrowns").h}, "own row");
        // Four slots spread over the 1040 inside the padding, standing on the hand row's bottom.
        const float xs[] = {20, 285.333f, 550.667f, 816};
        for (int i = 0; i < 4; ++i)
            ExpectNear(box("slot" + std::to_string(i)), {xs[i], b + 26, 244, 318},
                       "slot " + std::to_string(i));
        // The energy row 18 below the hand row: Next (raised 16), the lamp, the bar filling the rest.
        ExpectNear(box("nextBox"), {20, b + 344, 100, 132}, "Next box");
        ExpectNear(box("next"), {20, b + 344, 100, 132}, "Next card");
        ExpectNear(box("lamp"), {132, b + 366, 104, 104}, "lamp");
        ExpectNear(box("bar"), {246, b + 387, 814, 62}, "bar");
        ExpectNear(rig->ArenaScreenRect(), s.arenaScreen, "arena in screen pixels");
    }
}

TEST(HudLayout, ScreenAndPanelPointsConvertBothWays) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        HudRig rig({.Width = s.w, .Height = s.h});
        rig.Frame();
        const float pageH = s.bottomY + 500, sw = static_cast<float>(s.w), sh = static_cast<float>(s.h);
        // Screen points have their origin at the bottom left, y up; panel units at the top left.
        const struct {
            Vec2 panel, screen;
        } known[] = {
            {{0, 0}, {0, sh}},
            {{1080, pageH}, {sw, 0}},
            {{540, pageH / 2}, {sw / 2, sh / 2}},
            {{270, 100}, {sw / 4, sh - 100 * sh / pageH}},
        };
        for (const auto& k : known) {
            ExpectNear(HudInside::ToScreen(*rig, k.panel), k.screen, "to screen");
            ExpectNear(HudInside::ToPanel(*rig, k.screen), k.panel, "to panel");
            ExpectNear(rig->ScreenToPanel(k.screen), k.panel, "the director's conversion");
        }
        for (Vec2 p : {Vec2{13.5f, 1777}, Vec2{1079, 1}, Vec2{600.25f, 321.75f}})
            ExpectNear(HudInside::ToPanel(*rig, HudInside::ToScreen(*rig, p)), p, "round trip", 0.05f);
    }
}

// Safe areas in screen pixels (origin bottom left): the notch at the top, the home bar at the
// bottom, rounded corners at the sides.
TEST(HudLayout, SafeAreaInsetsTheFrameAndShrinksTheArena) {
    const struct {
        const char* name;
        int w, h;
        Rect safeArea;
        Rect safe;        // the safe container on the page
        Rect top, bottom; // the bars inside it
        Rect arenaScreen;
    } cases[] = {
        {"tall phone, notch, home bar and corners",
         1080,
         2340,
         {30, 60, 1020, 2160},
         {30, 120, 1020, 2160},
         {30, 120, 1020, 140},
         {30, 1780, 1020, 500},
         {30, 560, 1020, 1520}},
        {"half-size window, bars top and bottom",
         540,
         960,
         {0, 30, 540, 900},
         {0, 60, 1080, 1800},
         {0, 60, 1080, 140},
         {0, 1360, 1080, 500},
         {0, 280, 540, 580}},
        {"the whole screen",
         1080,
         1920,
         {0, 0, 1080, 1920},
         {0, 0, 1080, 1920},
         {0, 0, 1080, 140},
         {0, 1420, 1080, 500},
         {0, 500, 1080, 1280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig({.Width = c.w, .Height = c.h});
        rig->SetScreen(c.w, c.h, c.safeArea);
        // The first frame lays the page out, the second insets the safe area, the third lays it out.
        rig.Frames(3);
        ExpectNear(rig.Find("safe").PanelBox(false), c.safe, "safe");
        ExpectNear(rig.Find("top").PanelBox(false), c.top, "top bar");
        ExpectNear(rig.Find("bottom").PanelBox(false), c.bottom, "hand panel");
        ExpectNear(rig->ArenaScreenRect(), c.arenaScreen, "arena in screen pixels");
    }
}

TEST(HudLayout, BeforeTheFirstLayoutTheArenaIsTheWholeScreen) {
    HudRig rig({.Width = 540, .Height = 960});
    rig->SetScreen(540, 960, {0, 30, 540, 900});
    ExpectNear(rig->ArenaScreenRect(), {0, 0, 540, 960}, "before any frame");
}

TEST(HudLayout, AnUnchangedSafeAreaWritesNothing) {
    HudRig rig({.Width = 1080, .Height = 2340});
    rig->SetScreen(1080, 2340, {0, 60, 1080, 2160});
    rig.Frames(3);
    Engine::Ui::Style& safe = rig.Find("safe").Style();
    EXPECT_EQ(safe.Top, Engine::Ui::Length(120));
    // A mark the HUD would overwrite if it wrote the insets again.
    safe.Top = 7;
    rig.Frames(2);
    EXPECT_EQ(safe.Top, Engine::Ui::Length(7)) << "the same safe area was written again";
    rig->SetScreen(1080, 2340, {0, 60, 1080, 2100});
    rig.Frame();
    EXPECT_EQ(safe.Top, Engine::Ui::Length(180)) << "a new safe area is written";
}

} // namespace
} // namespace Quildor::Testing
