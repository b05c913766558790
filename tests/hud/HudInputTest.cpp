/*
 * Sends pointer events into a HUD and checks which handler calls come out, in what order and with
 * what slot, text and position. The fixture lays the HUD out and deals a hand first, since slots
 * and buttons are aimed at by their place on the page. Events go in as panel units, while calls
 * report screen pixels. The handler keeps adding to one list, so a test clears it before it checks
 * a new sequence. The last tests call the dragged card and the cue event directly, without a
 * pointer.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Engine::Vec2;
using Engine::Ui::PointerEventType;
using Names = std::vector<std::string>;

void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_TRUE(std::abs(got.x - want.x) < 0.01f && std::abs(got.y - want.y) < 0.01f)
        << what << ": got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

// A HUD on a half-size window (two panel units a pixel) with a hand shown.
struct HudInput : ::testing::Test {
    HudRig rig{{.Width = 540, .Height = 960}};
    HudInput() {
        rig.Frame();
        rig->SetHand(HudRig::Player({"kappa", "oni", "hanabi", "kaze"}, "tengu", 10000), 10, -1, -1);
        rig.Frames(2);
    }
    // Screen y runs up from the bottom left: panel {540, 700} halves to (270, 350), and 960 - 350
    // makes it (270, 610).
    Vec2 Screen(Vec2 panel) { return HudInside::ToScreen(*rig, panel); }
    void Press(Vec2 p) { rig->Inject(PointerEventType::Down, p); }
    void Move(Vec2 p) { rig->Inject(PointerEventType::Move, p); }
    void Release(Vec2 p) { rig->Inject(PointerEventType::Up, p); }
    void Click(std::string_view name) {
        const Vec2 at = rig.Centre(name);
        Press(at);
        Release(at);
    }
    const std::vector<HudCall>& Calls() { return rig.handler.Calls; }
};

TEST_F(HudInput, ADragOnASlotReportsDownMovesAndUpWhereverThePointerGoes) {
    const Vec2 slot = rig->SlotCentre(2);
    Press(slot);
    ASSERT_EQ(rig.handler.Names(), Names{"CardDown"}) << "and no arena tap";
    EXPECT_EQ(Calls()[0].Slot, 2);
    ExpectNear(Calls()[0].Screen, Screen(slot), "press point");

    // The hand panel starts at y 1420 on this page, so the third point lies exactly on its top
    // edge, which counts as over the hand.
    const Vec2 overArena{540, 700}, overHand{300, 1500}, edge{300, 1420};
    Move(overArena);
    Move(overHand);
    Move(edge);
    rig->Inject(PointerEventType::Click, overArena); // any other kind of event is a move
    Release(overArena);
    ASSERT_EQ(rig.handler.Names(),
              (Names{"CardDown", "CardMove", "CardMove", "CardMove", "CardMove", "CardUp"}));
    // One row for each call after CardDown, hence the i + 1 below: four moves, then CardUp, which
    // carries a position and an over-hand flag of its own.
    const struct {
        Vec2 at;
        bool overHand;
    } want[] = {{overArena, false}, {overHand, true}, {edge, true}, {overArena, false}, {overArena, false}};
    for (size_t i = 0; i < std::size(want); ++i) {
        const HudCall& c = Calls()[i + 1];
        EXPECT_EQ(c.Slot, 2) << c.What << " " << i;
        EXPECT_EQ(c.OverHand, want[i].overHand) << c.What << " " << i;
        ExpectNear(c.Screen, Screen(want[i].at), c.What);
    }
    EXPECT_EQ(rig->UiPanel().Capturing(Engine::Ui::MousePointer), nullptr) << "the release let go";

    // Moves and releases without the capture are nobody's.
    rig.handler.Calls.clear();
    Move(slot);
    Release(slot);
    Release(rig->SlotCentre(0));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HudInput, APressedSlotThatIsHiddenOrCancelledReportsCardCancel) {
    Press(rig->SlotCentre(1));
    HudInside::Slot(*rig, 1).SetHidden(true);
    rig.Frame();
    // The pointer comes up over another slot, yet no CardUp follows, and the one cancel names the
    // slot that was pressed.
    Release(rig->SlotCentre(0));
    EXPECT_EQ(rig.handler.Names(), (Names{"CardDown", "CardCancel"}));
    EXPECT_EQ(Calls()[1].Slot, 1);

    HudInside::Slot(*rig, 1).SetHidden(false);
    rig.Frame();
    rig.handler.Calls.clear();
    Press(rig->SlotCentre(3));
    // Dropping the pointers is the second way to a cancel. The move after it must add no CardMove.
    rig->UiPanel().CancelPointers();
    Move({540, 700});
    EXPECT_EQ(rig.handler.Names(), (Names{"CardDown", "CardCancel"}));
    EXPECT_EQ(Calls()[1].Slot, 3);
}

TEST_F(HudInput, PressesElsewhereGoWhereTheyBelong) {
    // The clock spans x 348 to 732, so {300, 10} misses it, and y 1430 falls between the hand
    // panel's top at 1420 and the cards' at 1446. An empty list means that the press ends there:
    // it neither picks up a card nor taps the arena.
    const struct {
        const char* name;
        Vec2 at;
        Names want;
    } cases[] = {
        {"the arena", {540, 700}, {"ArenaTap"}},
        {"the top bar beside the clock", {300, 10}, {"ArenaTap"}},
        {"an enemy lantern", {100, 100}, {"ArenaTap"}},
        {"the clock", {540, 70}, {"ToggleStats"}},
        {"the hand panel above the cards", {540, 1430}, {}},
        {"the energy bar", {700, 1838}, {}},
        {"the lamp", {184, 1838}, {}},
        {"the Next card", {70, 1830}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.handler.Calls.clear();
        Press(c.at);
        Release(c.at);
        EXPECT_EQ(rig.handler.Names(), c.want);
        if (!c.want.empty() && c.want[0] == "ArenaTap")
            ExpectNear(Calls()[0].Screen, Screen(c.at), "tap point");
    }
}

// SetHomeMode decides what the menu offers: false gives the online and practice choices, true
// hides them and shows cancel instead.
TEST_F(HudInput, MenuButtonsReportTheirChoiceAndStopEveryPress) {
    rig->SetHomeMode(false);
    rig->SetServer("  wss://Example.org:9000/play ");
    rig->ShowMenu(true, "Choose a server");
    rig.Frames(2);
    EXPECT_EQ(rig.Find<Engine::Ui::Label>("menuStatus").Text(), "Choose a server");
    EXPECT_TRUE(rig.Find("cancel").Hidden());
    Click("online");
    Click("practice");
    Press({540, 100});
    Release({540, 100});
    ASSERT_EQ(rig.handler.Names(), (Names{"Online", "Practice"})) << "nothing reaches the arena";
    EXPECT_EQ(Calls()[0].Text, "  wss://Example.org:9000/play ") << "the field's text as it stands";

    rig.handler.Calls.clear();
    rig->SetHomeMode(true);
    rig.Frames(2);
    EXPECT_TRUE(rig.Find("menuButtons").Hidden());
    EXPECT_FALSE(rig.Find("cancel").Hidden());
    Click("cancel");
    EXPECT_EQ(rig.handler.Names(), Names{"Cancel"});

    rig.handler.Calls.clear();
    rig->ShowMenu(false, "gone");
    rig.Frames(2);
    EXPECT_TRUE(rig.Find("menu").Hidden());
    EXPECT_EQ(rig.Find<Engine::Ui::Label>("menuStatus").Text(), "gone");
    // No release is needed: the arena tap is reported on the press itself.
    Press({540, 700});
    EXPECT_EQ(rig.handler.Names(), Names{"ArenaTap"});
}

TEST_F(HudInput, DraggedCardFollowsThePointerAndFadesOnce) {
    Engine::Ui::Element& drag = rig.Find("drag");
    const Vec2 at = Screen({400, 1300});
    rig->DragCard(Sim::Cards::IndexOf("oni"), at, true);
    rig.Frame();
    EXPECT_FALSE(drag.Hidden());
    EXPECT_EQ(drag.Style().Opacity, 1);
    EXPECT_EQ(drag.Style().Scale, Vec2(1.05f, 1.05f));
    // The pointer at its horizontal centre, 70 % of the way down (before the slight growth about
    // its centre).
    const Engine::Rect box = drag.PanelBox(false);
    EXPECT_NEAR(box.x, 400, 0.01f);
    EXPECT_NEAR(box.y, 1300, 0.01f);
    EXPECT_EQ(drag.Style().TranslateX, Engine::Ui::Pct(-50));
    EXPECT_EQ(drag.Style().TranslateY, Engine::Ui::Pct(-70));
    // This box includes the translation. Moving up by 70 % of 326 puts the top at 1071.8 and the
    // centre at 1234.8, which is 65.2 above the pointer.
    const Engine::Rect drawn = drag.PanelBox();
    EXPECT_NEAR(drawn.x + drawn.w / 2, 400, 0.01f);
    EXPECT_NEAR(drawn.y + drawn.h / 2, 1300 - 0.2f * 326, 0.01f);
    EXPECT_EQ(HudInside::Hand(*rig).dragFace->Card, Sim::Cards::IndexOf("oni"));

    // A cancel fades it without moving it; a second one during the fade does not restart it.
    rig->DragCard(0, {0, 0}, false);
    // Opacity is the share left of a 0.16 s fade: one 0.05 s frame leaves 0.11 / 0.16 = 0.6875,
    // for a scale of 0.3 + 0.75 * 0.6875 = 0.816. The repeated cancel comes before the second
    // frame, where a restart would read 0.6875 again instead of 0.375.
    const struct {
        float opacity;
        bool again;
    } frames[] = {{0.11f / 0.16f, false}, {0.06f / 0.16f, true}, {0.01f / 0.16f, false}};
    for (const auto& f : frames) {
        if (f.again) rig->DragCard(0, {0, 0}, false);
        rig.Frame(0.05f);
        EXPECT_NEAR(drag.Style().Opacity, f.opacity, 1e-4);
        EXPECT_NEAR(drag.Style().Scale.x, 0.3f + 0.75f * f.opacity, 1e-4);
        EXPECT_FALSE(drag.Hidden());
    }
    // The fourth frame brings the total to 0.20 s, past the end of the fade, and only now is the
    // card hidden.
    rig.Frame(0.05f);
    EXPECT_TRUE(drag.Hidden());
    EXPECT_FALSE(HudInside::Hand(*rig).dragShown);
    EXPECT_NEAR(drag.PanelBox(false).x, 400, 0.01f) << "the cancel did not move it";
}

TEST(HudDrag, DoesNothingBeforeTheFirstLayout) {
    HudRig rig;
    rig->DragCard(Sim::Cards::IndexOf("oni"), {100, 100}, true);
    EXPECT_TRUE(rig.Find("drag").Hidden());
    EXPECT_FALSE(HudInside::Hand(*rig).dragShown);
}

TEST(HudCue, EveryListenerHearsEachCueAndOneThatThrowsIsLoggedAsItThrew) {
    HudRig rig;
    std::vector<std::string> heard;
    rig->Cue.Subscribe([&](std::string_view cue) { heard.push_back("first " + std::string(cue)); });
    // Subscribed between the other two, so that "last drum" proves the round goes on after an
    // exception.
    const int thrower = rig->Cue.Subscribe([](std::string_view cue) {
        throw std::runtime_error("the mixer is gone (" + std::string(cue) + ")");
    });
    rig->Cue.Subscribe([&](std::string_view cue) { heard.push_back("last " + std::string(cue)); });
    LogCapture log;
    HudInside::Raise(*rig, "drum");
    EXPECT_EQ(heard, (std::vector<std::string>{"first drum", "last drum"}));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"the mixer is gone (drum)"});

    // Two cues heard by two listeners make four entries, and the log stays at one line because the
    // thrower is gone.
    rig->Cue.Unsubscribe(thrower);
    HudInside::Raise(*rig, "slam");
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
} // namespace Quildor::Testing
