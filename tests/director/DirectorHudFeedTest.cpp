#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/TimePhase.h"
#include "tests/director/DirectorFixture.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;
using Sim::TimePhase;

TEST(DirectorHudFeed, TheClockShowsTheTimeLeftItsPhaseAndTheLastTenSeconds) {
    struct Row {
        int Tick;
        TimePhase Phase;
        bool Ended;
        const char* Time;
        const char* Label;
        bool Urgent;
    };
    const std::vector<Row> rows = {
        {0, TimePhase::Regular, false, "3:00", "", false},
        {1, TimePhase::Regular, false, "3:00", "", false}, // a part second still counts whole
        {20, TimePhase::Regular, false, "2:59", "", false},
        {1800, TimePhase::DoubleEnergy, false, "1:30", "Energy \u00d72", false},
        {3380, TimePhase::DoubleEnergy, false, "0:11", "Energy \u00d72", false},
        {3400, TimePhase::DoubleEnergy, false, "0:10", "Energy \u00d72", true},
        {3599, TimePhase::DoubleEnergy, false, "0:01", "Energy \u00d72", true},
        // Overtime counts its own two minutes down.
        {3600, TimePhase::Overtime, false, "2:00", "Overtime", false},
        {4800, TimePhase::TripleEnergy, false, "1:00", "Overtime \u00d73", false},
        {5999, TimePhase::TripleEnergy, false, "0:01", "Overtime \u00d73", true},
        {6000, TimePhase::Ended, true, "0:00", "", false},
        {6100, TimePhase::Ended, true, "0:00", "", false},
        // A match ended early is not urgent however little time was left.
        {3500, TimePhase::DoubleEnergy, true, "0:05", "Energy \u00d72", false},
    };
    for (const Row& r : rows) {
        const ArenaGame::ClockView c = ArenaGame::ClockAt(r.Tick, r.Phase, r.Ended);
        EXPECT_EQ(c.Time, r.Time) << r.Tick;
        EXPECT_EQ(c.Label, r.Label) << r.Tick;
        EXPECT_EQ(c.Urgent, r.Urgent) << r.Tick;
    }
}

// The six tower labels over a practice match: each tower's hit points over it, hidden while the
// home screens cover the match and once it has ended.
TEST(DirectorHudFeed, TowerLabelsShowHitPointsOverAMatchInView) {
    DirectorRun run({.Step = 0.1, .TickCount = 7});
    run.Game().Practice();
    run.PastCountdown();
    run.Frame();
    const auto labels = [&] {
        std::vector<std::string> shown;
        for (const auto& l : HudInside::Frame(run.Hud()).towerLabels)
            if (!l->Hidden()) shown.push_back(l->Text());
        return shown;
    };
    std::vector<std::string> expected;
    for (const Sim::Entity& e : run.Match().Entities)
        if (e.Kind == Sim::EntityKind::GuardTower || e.Kind == Sim::EntityKind::CaptainTower)
            expected.push_back(std::to_string(e.Hp));
    std::vector<std::string> shown = labels();
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown, expected);
    // Each sits over its tower, inside the arena's part of the screen: the far hall's too, whose
    // roof reaches the top bar, stays clear of the clock.
    const Engine::Rect arena = run.Hud().ArenaScreenRect();
    const float unitsPerPixel = run.Hud().ScreenToPanel({0, 0}).y - run.Hud().ScreenToPanel({0, 1}).y;
    for (const auto& l : HudInside::Frame(run.Hud()).towerLabels) {
        const Engine::Vec2 at{l->Style().Left.Value, l->Style().Top.Value};
        const Engine::Vec2 screen = HudInside::ToScreen(run.Hud(), at);
        EXPECT_GE(screen.x, arena.x);
        EXPECT_LE(screen.x, arena.x + arena.w);
        EXPECT_GE(screen.y, arena.y);
        EXPECT_LE(screen.y + ArenaGame::TowerLabelHalfHeight / unitsPerPixel, arena.y + arena.h + 0.5f)
            << l->Text();
    }
    run.Home().Show(true);
    run.Frame();
    EXPECT_TRUE(labels().empty());
    run.Home().Show(false);
    run.Frame();
    EXPECT_EQ(labels().size(), 6u);
}

// A tap on the clock shows the statistics, filled every frame, and a second tap hides them.
TEST(DirectorHudFeed, TheClockTogglesTheStatistics) {
    DirectorRun run({.Step = 0.1, .TickCount = 11});
    run.Game().Practice();
    run.PastCountdown();
    run.Frame();
    const auto& stats = *HudInside::Frame(run.Hud()).stats;
    EXPECT_TRUE(stats.Hidden());
    run.Tap(run.Centre("clock"));
    run.Frame();
    ASSERT_FALSE(stats.Hidden());
    const std::regex shape(R"(FPS \d+  slowest \d+\.\d ms\nbot \d+\.\d ms \(max \d+\.\d\)\n)"
                           R"(bodies \d+  fx \d+\nmemory \d+ MB  ready \d+\.\d s\nseed 11  tick (\d+))");
    std::smatch m;
    const std::string text = stats.Text();
    ASSERT_TRUE(std::regex_match(text, m, shape)) << text;
    EXPECT_EQ(std::stoi(m[1]), run.Match().Tick);
    // The clock's press goes no further: it is not an arena tap.
    EXPECT_EQ(run.Game().Gestures().selected, -1);
    run.Tap(run.Centre("clock"));
    run.Frame();
    EXPECT_TRUE(stats.Hidden());
}

TEST(DirectorHudFeed, StartingWithStatsShowsThemFromTheFirstFrame) {
    DirectorRun run({.Args = {"-stats", "-autoplay", "-seed", "4"}, .Step = 0.1});
    run.Frames(2);
    EXPECT_FALSE(HudInside::Frame(run.Hud()).stats->Hidden());
    EXPECT_NE(HudInside::Frame(run.Hud()).stats->Text().find("seed 4  tick 0"), std::string::npos);
}

// A fallen tower lights a lantern in the top bar and drops a cloth naming the side that lost it.
TEST(DirectorHudFeed, ATowerFallLightsALanternAndBanners) {
    DirectorRun run({.Args = {"-autoplay", "-seed", "42"}, .Step = 1.0 / 60});
    run.Host().SetTimeScale(4);
    ASSERT_TRUE(run.FramesUntil([&] { return run.Game().Times().hitStop > 0; }, 200000));
    const auto& frame = HudInside::Frame(run.Hud());
    EXPECT_EQ(frame.shownOwn, run.Match().Players[0].Crowns);
    EXPECT_EQ(frame.shownEnemy, run.Match().Players[1].Crowns);
    ASSERT_EQ(frame.shownOwn + frame.shownEnemy, 1);
    const std::string cloth = HudInside::Banners(run.Hud()).clothText->Text();
    EXPECT_EQ(cloth, frame.shownOwn == 1 ? "Lantern lit!" : "Tower lost");
}

// The hand shows what the drag and the selection hold: a pressed card held, a dragged one lifted.
TEST(DirectorHudFeed, TheHandHoldsThePressedCardAndLiftsTheDraggedOne) {
    DirectorRun run({.Step = 0.1, .TickCount = 11});
    run.Game().Practice();
    run.PastCountdown();
    const Engine::Vec2 at = run.Hud().SlotCentre(1);
    run.Pointer(Engine::Ui::PointerEventType::Down, at);
    run.Frame();
    auto& slots = HudInside::Hand(run.Hud()).slots;
    EXPECT_TRUE(slots[1].held);
    EXPECT_FLOAT_EQ(slots[1].el().Style().Opacity, 1);
    // Dragged out over the arena: the card is a faint ghost in its slot, no longer held.
    run.Pointer(Engine::Ui::PointerEventType::Move, {at.x, at.y - 400});
    run.Frame();
    ASSERT_TRUE(run.Game().Gestures().dragMoved);
    EXPECT_FALSE(slots[1].held);
    EXPECT_FLOAT_EQ(slots[1].el().Style().Opacity, 0.22f);
    for (int other : {0, 2, 3})
        EXPECT_FLOAT_EQ(slots[static_cast<std::size_t>(other)].el().Style().Opacity, 1);
    run.Game().CardCancel(1);
}

} // namespace
} // namespace Quildor::Testing
