#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sound/Sound.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;
using Engine::Vec2;
using Engine::Vec2i;
using Engine::Ui::PointerEventType;

// A practice match past its countdown, with the camera fitted to the part of the screen the HUD
// leaves it. Gestures are pointer events on the HUD's panel, as the window's mouse gives them.
class DirectorInput : public ::testing::Test {
protected:
    // Practice from the home screens, with the tick counter standing at the seed.
    DirectorInput() : run({.Step = 0.1, .TickCount = 11}) {
        run.Game().Practice();
        run.PastCountdown();
    }

    ArenaGame& Game() { return run.Game(); }
    const Sim::PlayerState& Me() { return run.Match().Players[0]; }
    int CardIn(int slot) { return Me().Hand[static_cast<std::size_t>(slot)]; }
    // The screen point over the centre of a board cell.
    Vec2 PointOf(Vec2i cell) {
        const Engine::Vec3 world = Arena::View::World(
            Arena::View::Tiles(Sim::Arena::CellCentre(cell.x), Sim::Arena::CellCentre(cell.y)));
        return run.Host().MainCamera().WorldToScreen(world);
    }
    // The same point on the HUD's panel.
    Vec2 PanelOf(Vec2i cell) { return run.Hud().ScreenToPanel(PointOf(cell)); }
    Vec2 SlotAt(int slot) { return run.Hud().SlotCentre(slot); }
    // A press on a hand slot, moves through the given panel points and a release at the last.
    void Drag(int slot, const std::vector<Vec2>& path) {
        run.Pointer(PointerEventType::Down, SlotAt(slot));
        for (const Vec2& p : path) run.Pointer(PointerEventType::Move, p);
        run.Pointer(PointerEventType::Up, path.empty() ? SlotAt(slot) : path.back());
    }
    // A hand slot whose card is a unit or building.
    int UnitSlot() {
        for (int s = 0; s < 4; ++s)
            if (Sim::Cards::Get(CardIn(s)).Kind != Sim::CardKind::Spell) return s;
        return -1;
    }
    int Denies() {
        int n = 0;
        for (const AudioCall& c : run.Audio().Of(AudioCall::PlayOnce))
            if (c.clip == Game().Sounds()->Clip(Arena::Sound::Deny)) ++n;
        return n;
    }

    DirectorRun run;
};

TEST_F(DirectorInput, ScreenPointsMapToTheCellUnderThemAndAlwaysOntoTheBoard) {
    for (const Vec2i cell :
         {Vec2i{0, 0}, Vec2i{17, 31}, Vec2i{9, 10}, Vec2i{3, 20}, Vec2i{14, 15}, Vec2i{0, 31}})
        EXPECT_EQ(Game().ScreenToCell(PointOf(cell)), cell) << cell.x << "," << cell.y;
    for (const Vec2 p : {Vec2{0, 0}, Vec2{-500, -500}, Vec2{540, 960}, Vec2{1e6f, -1e6f}, Vec2{-1e6f, 1e6f},
                         Vec2{270, 2000}}) {
        const Vec2i c = Game().ScreenToCell(p);
        EXPECT_TRUE(c.x >= 0 && c.x <= 17 && c.y >= 0 && c.y <= 31) << p.x << "," << p.y;
    }
    // Beyond the board's corners the nearest corner cell.
    EXPECT_EQ(Game().ScreenToCell({-1e6f, -1e6f}), (Vec2i{0, 0}));
    EXPECT_EQ(Game().ScreenToCell({1e6f, 1e6f}), (Vec2i{17, 31}));
}

TEST_F(DirectorInput, SnapTakesTheNearestOwnCellWithinThreeLowerRowsFirst) {
    const int card = CardIn(UnitSlot());
    ASSERT_NE(Sim::Cards::Get(card).Kind, Sim::CardKind::Spell);
    struct Row {
        Vec2i From, To;
    };
    const std::vector<Row> rows = {
        {{9, 10}, {9, 10}}, // free and on the own side: unchanged
        {{9, 15}, {9, 14}}, // the canal: one row back
        {{9, 16}, {9, 14}}, // the enemy side: the nearest own row
        {{0, 17}, {0, 14}}, // three rows away still snaps
        {{9, 18}, {9, 18}}, // four rows away: nothing within reach, the cell stays
        {{9, 31}, {9, 31}},
        // The middle of the left guard tower (cells 2..4 by 5..7): four cells at distance 2, the
        // one of the lowest row wins.
        {{3, 6}, {3, 4}},
        // Inside the captain hall (cells 7..10 by 1..4): the free row below it.
        {{8, 2}, {8, 0}},
    };
    for (const Row& r : rows) {
        const Vec2i got = Game().Snap(card, r.From);
        EXPECT_EQ(got, r.To) << r.From.x << "," << r.From.y << " gave " << got.x << "," << got.y;
    }
}

TEST_F(DirectorInput, ATooFarDropIsRefusedWithTheDenySoundAndAToast) {
    const int slot = UnitSlot();
    ASSERT_GE(slot, 0);
    run.Audio().Clear();
    Drag(slot, {PanelOf({9, 12}), PanelOf({9, 20})});
    EXPECT_EQ(Denies(), 1);
    EXPECT_EQ(run.Toast(), "Not on your side");
    EXPECT_TRUE(Game().Steps().pending.empty());
    EXPECT_EQ(Game().Gestures().dragSlot, -1);
}

TEST_F(DirectorInput, APressThatMovesAtMostTwoPercentIsATapThatSelectsAndDeselects) {
    const int slot = UnitSlot();
    const Vec2 at = SlotAt(slot);
    // Panel units are a 1080th of the screen's width.
    const float percent = 10.8f;
    run.Pointer(PointerEventType::Down, at);
    EXPECT_EQ(Game().Gestures().dragSlot, slot);
    run.Pointer(PointerEventType::Move, {at.x + percent, at.y});
    run.Pointer(PointerEventType::Move, {at.x, at.y - 1.5f * percent});
    EXPECT_FALSE(Game().Gestures().dragMoved);
    run.Pointer(PointerEventType::Up, {at.x, at.y - 1.5f * percent});
    EXPECT_EQ(Game().Gestures().selected, slot);
    EXPECT_EQ(Game().Gestures().dragSlot, -1);
    EXPECT_TRUE(Game().Steps().pending.empty());
    // The HUD holds the selected card up.
    run.Frame();
    EXPECT_TRUE(HudInside::Hand(run.Hud()).slots[static_cast<std::size_t>(slot)].held);
    // The same slot tapped again lets go of it.
    run.Tap(at);
    EXPECT_EQ(Game().Gestures().selected, -1);
    run.Frame();
    EXPECT_FALSE(HudInside::Hand(run.Hud()).slots[static_cast<std::size_t>(slot)].held);
    // Moves of another slot than the pressed one are not this drag's.
    run.Pointer(PointerEventType::Down, at);
    Game().CardMove((slot + 1) % 4, {PointOf({9, 10})}, false);
    EXPECT_FALSE(Game().Gestures().dragMoved);
    run.Pointer(PointerEventType::Move, {at.x + 3 * percent, at.y});
    EXPECT_TRUE(Game().Gestures().dragMoved);
    Game().CardCancel(slot);
    EXPECT_EQ(Game().Gestures().dragSlot, -1);
}

TEST_F(DirectorInput, ADragReleasedOverTheArenaEntersThePlayLogAtTheSnappedCell) {
    const int slot = UnitSlot();
    const int card = CardIn(slot);
    // Released on the enemy side, two rows past the canal.
    Drag(slot, {PanelOf({9, 12}), PanelOf({9, 16})});
    ASSERT_EQ(Game().Steps().pending.size(), 1u);
    EXPECT_EQ(Game().Steps().pending[0], (Sim::PlayInput{0, card, 9, 14}));
    // The same card cannot wait twice for one tick.
    EXPECT_FALSE(Game().TryPlay(card, {9, 10}));
    const int tick = run.Match().Tick;
    run.FramesUntil([&] { return run.Match().Tick > tick; });
    ASSERT_FALSE(Game().Steps().log.empty());
    EXPECT_EQ(Game().Steps().log.front(), (Sim::TimedInput{tick, {0, card, 9, 14}}));
    EXPECT_TRUE(Game().Teaching().playedThisMatch);
}

TEST_F(DirectorInput, ADragBackOverTheHandIsDropped) {
    const int slot = UnitSlot();
    Drag(slot, {PanelOf({9, 10}), {SlotAt(slot).x + 120, SlotAt(slot).y}});
    EXPECT_TRUE(Game().Steps().pending.empty());
    EXPECT_EQ(Game().Gestures().selected, -1);
    EXPECT_EQ(Game().Gestures().dragSlot, -1);
}

TEST_F(DirectorInput, ATapOnTheArenaPlaysTheSelectedCard) {
    const int slot = UnitSlot();
    const int card = CardIn(slot);
    run.Tap(PanelOf({5, 10})); // nothing selected: nothing happens
    EXPECT_TRUE(Game().Steps().pending.empty());
    run.Tap(SlotAt(slot));
    ASSERT_EQ(Game().Gestures().selected, slot);
    run.Tap(PanelOf({5, 10}));
    EXPECT_EQ(Game().Gestures().selected, -1);
    ASSERT_EQ(Game().Steps().pending.size(), 1u);
    EXPECT_EQ(Game().Steps().pending[0], (Sim::PlayInput{0, card, 5, 10}));
}

TEST(DirectorLessons, TheEnergyLessonComesOnceEverPerSettingsFolderAndLackOfEnergyNeverMovesTheSnap) {
    TempFolder home;
    for (int runNo = 0; runNo < 2; ++runNo) {
        LogCapture log;
        DirectorRun run({.Step = 0.1, .Home = home.Path(), .TickCount = 11});
        ArenaGame& game = run.Game();
        game.Practice();
        run.PastCountdown();
        const Sim::PlayerState& me = run.Match().Players[0];
        // Spend energy, then try a card the rest does not pay for.
        int spent = -1, dear = -1;
        for (int a = 0; a < 4 && dear < 0; ++a) {
            const int costA = Sim::Cards::Get(me.Hand[static_cast<std::size_t>(a)]).Cost;
            for (int b = 0; b < 4; ++b) {
                if (b == a) continue;
                if (Sim::Cards::Get(me.Hand[static_cast<std::size_t>(b)]).Cost * 1000 >
                    me.Energy - costA * 1000 + 200) {
                    spent = me.Hand[static_cast<std::size_t>(a)];
                    dear = me.Hand[static_cast<std::size_t>(b)];
                    break;
                }
            }
        }
        ASSERT_GE(dear, 0);
        const Sim::CardKind kind = Sim::Cards::Get(spent).Kind;
        ASSERT_TRUE(game.TryPlay(spent, kind == Sim::CardKind::Spell ? Vec2i{9, 20} : Vec2i{9, 10}));
        const int tick = run.Match().Tick;
        run.FramesUntil([&] { return run.Match().Tick > tick; });
        ASSERT_LT(me.Energy, Sim::Cards::Get(dear).Cost * 1000);

        if (Sim::Cards::Get(dear).Kind != Sim::CardKind::Spell) {
            EXPECT_EQ(game.Snap(dear, {9, 10}), (Vec2i{9, 10}));
        }
        run.Audio().Clear();
        const auto& hand = me.Hand;
        const int dearSlot = static_cast<int>(std::find(hand.begin(), hand.end(), dear) - hand.begin());
        ASSERT_LT(dearSlot, 4);
        const Engine::Vec3 world =
            Arena::View::World(Arena::View::Tiles(Sim::Arena::CellCentre(9), Sim::Arena::CellCentre(10)));
        const Vec2 target = run.Hud().ScreenToPanel(run.Host().MainCamera().WorldToScreen(world));
        const auto drop = [&] {
            run.Pointer(PointerEventType::Down, run.Hud().SlotCentre(dearSlot));
            run.Pointer(PointerEventType::Move, target);
            run.Pointer(PointerEventType::Up, target);
        };
        // The first refusal ever teaches and does not toast; every later one toasts.
        drop();
        EXPECT_EQ(run.Toast() == "Not enough energy", runNo == 1) << runNo;
        EXPECT_EQ(run.HintText() == "Cards cost lanterns. Lanterns refill.", runNo == 0) << runNo;
        drop();
        EXPECT_EQ(run.Toast(), "Not enough energy");
        EXPECT_TRUE(game.Steps().pending.empty());
        int denies = 0;
        for (const AudioCall& c : run.Audio().Of(AudioCall::PlayOnce))
            if (c.clip == game.Sounds()->Clip(Arena::Sound::Deny)) ++denies;
        EXPECT_EQ(denies, 2);
        // Shown at the first refusal of the first run only, and kept in the settings.
        int shown = 0;
        for (const std::string& line : log.Lines())
            if (line == "Quildor lesson: energy") ++shown;
        EXPECT_EQ(shown, runNo == 0 ? 1 : 0) << runNo;
        EXPECT_EQ(Engine::SettingsStore(home.Path() / "config").GetInt("lesson.energy"), 1);
        EXPECT_FALSE(game.Teach("energy", "again", 4.5f, true));
    }
}

} // namespace
} // namespace Quildor::Testing
