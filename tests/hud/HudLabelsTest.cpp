/*
 * Checks the HUD's text: tower labels that follow screen points, and the clock, names, status and
 * statistics. Tower labels need one frame of layout before they can be placed, and another after
 * each call before their box can be measured. Both they and the statistics leave their old content
 * alone when told to hide.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Color;
using Engine::Vec2;
using Engine::Ui::Label;

TEST(HudLabels, TowerLabelsCentreOnTheirPointInTheSidesColoursAndHideInPlace) {
    HudRig rig({.Width = 540, .Height = 960});
    Label& label = rig.Find<Label>("towerLabel4");
    // Before the first layout a label only shows or hides.
    rig->TowerLabel(4, {100, 800}, "900", true, true);
    EXPECT_FALSE(label.Hidden());
    EXPECT_EQ(label.Text(), "");

    rig.Frame();
    const struct {
        Vec2 screen;
        const char* text;
        bool own;
        Color color;
    } shows[] = {
        {{135, 480}, "1840", true, {0.75f, 0.9f, 1, 1}},
        {{405, 900}, "960", false, {1, 0.8f, 0.8f, 1}},
    };
    for (const auto& s : shows) {
        rig->TowerLabel(4, s.screen, s.text, s.own, true);
        rig.Frame();
        const Engine::Rect r = label.PanelBox();
        // {135, 480} on this half-size window is (270, 960) on the page, and {405, 900} is (810,
        // 120), since screen y counts from the bottom.
        const Vec2 at = HudInside::ToPanel(*rig, s.screen);
        EXPECT_NEAR(r.x + r.w / 2, at.x, 0.01f) << s.text;
        EXPECT_NEAR(r.y + r.h / 2, at.y, 0.01f) << s.text;
        EXPECT_EQ(label.Text(), s.text);
        EXPECT_EQ(label.Style().TextColor, s.color);
    }
    // The new point, text and colour are all ignored when hiding; the checks below still find
    // those of the second row.
    rig->TowerLabel(4, {10, 10}, "5", true, false);
    rig.Frame();
    EXPECT_TRUE(label.Hidden());
    EXPECT_EQ(label.Text(), "960");
    EXPECT_EQ(label.Style().TextColor, (Color{1, 0.8f, 0.8f, 1}));
    // Left holds the point itself, 810, not the label's left edge, so the centring must come from
    // a shift by the label's own size.
    EXPECT_EQ(label.Style().Left, Engine::Ui::Length(HudInside::ToPanel(*rig, {405, 900}).x));
    for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(rig.Find("towerLabel" + std::to_string(i)).Hidden()) << i;
}

TEST(HudLabels, ClockNamesStatusAndStatistics) {
    HudRig rig;
    rig.Frame();
    rig->SetClock("0:29", "Overtime", true);
    EXPECT_EQ(rig.Find<Label>("timer").Text(), "0:29");
    EXPECT_EQ(rig.Find<Label>("timer").Style().TextColor, (Color{1, 0.4f, 0.35f, 1}));
    EXPECT_EQ(rig.Find<Label>("phase").Text(), "Overtime");
    rig->SetClock("2:10", "", false);
    EXPECT_EQ(rig.Find<Label>("timer").Style().TextColor, Color::White());

    rig->SetNames("Aiko", "Ren");
    auto& frame = HudInside::Frame(*rig);
    EXPECT_EQ(frame.ownName->Text(), "Aiko");
    EXPECT_EQ(frame.enemyName->Text(), "Ren");
    rig.Frame();
    EXPECT_GT(frame.ownName->PanelBox().x, 540) << "the player's own name on the right";
    EXPECT_LT(frame.enemyName->PanelBox().x, 540);
    rig->SetStatus("Waiting for the opponent");
    EXPECT_EQ(rig.Find<Label>("status").Text(), "Waiting for the opponent");

    // Statistics change only while shown.
    Label& stats = rig.Find<Label>("stats");
    EXPECT_TRUE(stats.Hidden());
    rig->SetStats("fps 60", true);
    EXPECT_FALSE(stats.Hidden());
    // The text sent along with a hide is dropped.
    rig->SetStats("fps 30", false);
    EXPECT_TRUE(stats.Hidden());
    EXPECT_EQ(stats.Text(), "fps 60");
}

} // namespace
} // namespace Quildor::Testing
