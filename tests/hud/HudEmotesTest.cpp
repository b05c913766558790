/*
 * Drives the HUD's emote button, wheel and speech bubbles with injected pointer events and
 * hand-stepped frames, then reads back styles, the calls the handler recorded and the cues heard.
 * The fixture starts listening for cues, runs a first frame and then turns emotes on with four
 * pictured ids, so a test begins with a settled layout and a shut wheel. Sending and showing are
 * separate paths: a pick in the wheel only reaches the handler, while ShowEmote raises a bubble
 * and its cue. Presses aim at laid-out centres, so elements need a frame to settle before they are
 * pressed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Vec2;
using Engine::Ui::PointerEventType;
using Names = std::vector<std::string>;

// One id for each of the wheel's four slots, in slot order: wheelSlot1 carries emote-cry and
// wheelSlot3 emote-wow.
const std::vector<std::string> Four = {"emote-laugh", "emote-cry", "emote-angry", "emote-wow"};

// The word lookup handed to SetEmotes. Its prefix lets a test tell a looked-up word from the raw
// id.
std::string Word(std::string_view id) {
    return "word of " + std::string(id);
}

// A HUD with the fixture emotes, laid out, emotes on with the wheel given, cues heard.
struct HudEmotes : ::testing::Test {
    HudRig rig{{.Pictures = HudRig::Art::Fixtures}};
    std::vector<std::string> cues;
    HudEmotes() {
        // The view is copied into a string, so the list doesn't depend on how long the caller's
        // text lives.
        rig->Cue.Subscribe([this](std::string_view c) { cues.push_back(std::string(c)); });
        rig.Frame();
        Set(Four);
    }
    // The two frames lay out whatever the set-up showed or hid before a test presses it.
    void Set(std::vector<std::string> ids, bool on = true) {
        rig->SetEmotes(on, std::move(ids), Word);
        rig.Frames(2);
    }
    // Down and Up come at one point with no frame between, so the checks that follow see only what
    // the events themselves changed.
    void Press(Vec2 p) {
        rig->Inject(PointerEventType::Down, p);
        rig->Inject(PointerEventType::Up, p);
    }
    void Press(std::string_view name) { Press(rig.Centre(name)); }
    bool WheelOpen() { return !rig.Find("emoteWheel").Hidden(); }
    auto& Emotes() { return HudInside::Emotes(*rig); }
    // The button toggles, so this needs a shut wheel and a finished cooldown. The frame lays the
    // slots out for the next press. A failed ASSERT leaves only this helper; the calling test runs
    // on.
    void OpenWheel() {
        Press("emoteButton");
        rig.Frame();
        ASSERT_TRUE(WheelOpen());
    }
};

// A slot belongs to a position in the list, not to the next free picture. In the last row the ids
// at 1 and 2 have none and leave gaps, and emote-wow stays in slot 3 instead of moving up.
TEST_F(HudEmotes, WheelShowsASlotForEachIdWithAPicture) {
    const struct {
        const char* name;
        std::vector<std::string> ids;
        bool shown[4];
    } cases[] = {
        {"none", {}, {false, false, false, false}},
        {"two", {"emote-laugh", "emote-cry"}, {true, true, false, false}},
        {"four", Four, {true, true, true, true}},
        {"without pictures", {"emote-laugh", "no-such-emote", "", "emote-wow"}, {true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.ids);
        for (int i = 0; i < 4; ++i) {
            Engine::Ui::Element& slot = rig.Find("wheelSlot" + std::to_string(i));
            EXPECT_EQ(!slot.Hidden(), c.shown[i]) << "slot " << i;
            // The id is read only for a shown slot, since a row may list fewer than four and the
            // index would run past its end.
            if (c.shown[i]) {
                EXPECT_EQ(slot.Find("pic")->Style().BackgroundImage.Sprite,
                          rig.kit->Ui(c.ids[static_cast<size_t>(i)]));
            }
        }
    }

    // Where a hidden slot would be, a press only lands on the wheel.
    Set({"emote-laugh", "emote-cry"});
    OpenWheel();
    rig.handler.Calls.clear();
    Press(rig.Centre("wheelSlot2"));
    // A sent emote and a tap on the arena would both be recorded, so no call means that the wheel
    // swallowed the press.
    EXPECT_TRUE(rig.handler.Calls.empty());
    EXPECT_TRUE(WheelOpen());
}

TEST_F(HudEmotes, APickSendsOnceClosesTheWheelAndCoolsTheButtonDownForThreeSeconds) {
    OpenWheel();
    Press("wheelSlot1");
    // Asserted because the next line reads Calls[0]. One entry also shows that Down and Up
    // together send once.
    ASSERT_EQ(rig.handler.Names(), Names{"Emote"});
    EXPECT_EQ(rig.handler.Calls[0].Text, "emote-cry");
    EXPECT_FALSE(WheelOpen());
    EXPECT_TRUE(cues.empty()) << "the HUD shows nothing until told";
    EXPECT_TRUE(rig.Find("ownBubble").Hidden());

    // During the cooldown the button is dimmed and does nothing.
    for (float t = 0.5f; t < 2.9f; t += 0.5f) {
        rig.Frames(30, 1.0f / 60);
        EXPECT_EQ(rig.Find("emoteButton").Style().Opacity, 0.45f) << t;
        // A press while cooling must not start the count again: the last one comes at 2.5 s, and
        // the button has to be ready just after 3 s.
        Press("emoteButton");
        EXPECT_FALSE(WheelOpen()) << t;
    }
    // Five rounds of 30 frames make 2.5 s. With 31 more the total is 181 / 60 = 3.017 s, one frame
    // over, so that rounding in the summed steps can't leave the cooldown unfinished.
    rig.Frames(31, 1.0f / 60);
    EXPECT_EQ(rig.Find("emoteButton").Style().Opacity, 1);
    OpenWheel();
    Press("wheelSlot3");
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rig.handler.Names(), (Names{"Emote", "Emote"}));
    EXPECT_EQ(rig.handler.Calls[1].Text, "emote-wow");
}

TEST_F(HudEmotes, MutingHidesTheOpponentsBubbleAndDropsTheirsButNotTheOwn) {
    rig->ShowEmote(true, "emote-laugh");
    rig->ShowEmote(false, "emote-angry");
    rig.Frame();
    EXPECT_FALSE(rig.Find("enemyBubble").Hidden());
    OpenWheel();
    Press("mute");
    EXPECT_TRUE(rig.Find("enemyBubble").Hidden()) << "at once";
    // Index 0 is the own bubble and 1 the opponent's. A t of -1 marks a bubble that isn't running.
    EXPECT_EQ(Emotes().bubbles[1].t, -1);
    EXPECT_FALSE(WheelOpen());
    EXPECT_EQ(rig.Find<Engine::Ui::Label>("mute").Text(), "Unmute opponent");
    EXPECT_FALSE(rig.Find("ownBubble").Hidden());

    cues.clear();
    rig->ShowEmote(false, "emote-wow");
    rig->ShowEmote(true, "emote-cry");
    rig.Frame();
    EXPECT_TRUE(rig.Find("enemyBubble").Hidden());
    EXPECT_FALSE(rig.Find("ownBubble").Hidden());
    // Two emotes came in but one cue was heard: the muted opponent's emote is dropped together
    // with its sound.
    EXPECT_EQ(cues, Names{"emote"});

    // The wheel opens again right after a mute, so muting starts no cooldown as a pick does.
    OpenWheel();
    Press("mute");
    EXPECT_EQ(rig.Find<Engine::Ui::Label>("mute").Text(), "Mute opponent");
    rig->ShowEmote(false, "emote-wow");
    EXPECT_FALSE(rig.Find("enemyBubble").Hidden());
    // A new match unmutes.
    Press("emoteButton");
    Press("mute");
    Set(Four);
    EXPECT_FALSE(Emotes().enemyMuted);
    EXPECT_TRUE(rig.Find("enemyBubble").Hidden()) << "a set-up clears the bubbles";
}

// The expected left is the hall's x plus 150, kept between 10 and 840: 540 gives 690, 980 gives
// 1130 and so 840, -200 gives -50 and so 10. The top is the hall's y less 320 for the own bubble
// and plus 20 for the opponent's, so 1300 gives 980 and 300 gives 320. Unknown halls use fixed
// places.
TEST_F(HudEmotes, BubblesStandBesideTheirHallsWithinTheScreen) {
    const float w = 1080;
    const struct {
        const char* name;
        Vec2 own, enemy;     // halls on the panel; (0, 0): not known
        Vec2 ownAt, enemyAt; // the bubbles' left and top
    } cases[] = {
        {"unknown halls", {0, 0}, {0, 0}, {w - 260, 1100}, {w - 260, 220}},
        {"known halls", {540, 1300}, {540, 300}, {690, 980}, {690, 320}},
        {"near the right edge", {w - 100, 1300}, {w - 100, 300}, {w - 240, 980}, {w - 240, 320}},
        {"past the left edge", {-200, 1300}, {-200, 300}, {10, 980}, {10, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new HUD because a (0, 0) hall leaves an earlier anchor standing, which
        // would make the rows depend on their order.
        HudRig fresh({.Pictures = HudRig::Art::Fixtures});
        fresh.Frame();
        fresh->SetEmotes(true, Four, Word);
        // SetHallSpots takes screen points. (0, 0) is passed on unconverted, as it is the mark for
        // an unknown hall and a conversion could turn it into an ordinary point.
        auto screen = [&](Vec2 p) { return p == Vec2{} ? p : HudInside::ToScreen(*fresh, p); };
        fresh->SetHallSpots(screen(c.own), screen(c.enemy));
        fresh->ShowEmote(true, "emote-laugh");
        fresh->ShowEmote(false, "emote-cry");
        fresh.Frame();
        for (int side = 0; side < 2; ++side) {
            const Engine::Ui::Style& s = fresh.Find(side == 0 ? "ownBubble" : "enemyBubble").Style();
            const Vec2 want = side == 0 ? c.ownAt : c.enemyAt;
            EXPECT_NEAR(s.Left.Value, want.x, 0.05f) << side;
            EXPECT_NEAR(s.Top.Value, want.y, 0.05f) << side;
        }
    }

    // A (0, 0) point keeps that side's anchor.
    rig->SetHallSpots(HudInside::ToScreen(*rig, {300, 1400}), HudInside::ToScreen(*rig, {700, 200}));
    rig->SetHallSpots({0, 0}, HudInside::ToScreen(*rig, {600, 250}));
    EXPECT_NEAR(Emotes().ownHallSpot.x, 300, 0.05f);
    EXPECT_NEAR(Emotes().ownHallSpot.y, 1400, 0.05f);
    EXPECT_NEAR(Emotes().enemyHallSpot.x, 600, 0.05f);
    EXPECT_NEAR(Emotes().enemyHallSpot.y, 250, 0.05f);
}

TEST_F(HudEmotes, ABubblePopsBobsAndFadesOverItsLastTenthOfItsLife) {
    rig->ShowEmote(true, "emote-laugh");
    ASSERT_EQ(cues, Names{"emote"});
    Engine::Ui::Element& bubble = rig.Find("ownBubble");
    EXPECT_EQ(HudInside::Emotes(*rig).bubbles[0].word->Text(), "word of emote-laugh");
    // The fade takes the last 0.3 s of a 2.4 s life: still full at 2.1 s, and at 2.25 s (2.4 -
    // 2.25) / 0.3 = 0.5.
    const struct { float at, opacity; } frames[] = {{0.5f, 1}, {1.5f, 1}, {2.1f, 1}, {2.25f, 0.5f}};
    float now = 0;
    for (const auto& f : frames) {
        // Half a step of slack keeps rounding from adding or losing a frame: 0.5 s takes ten steps
        // of 0.05 s.
        while (now + 0.025f < f.at) {
            rig.Frame(0.05f);
            now += 0.05f;
        }
        EXPECT_NEAR(bubble.Style().Opacity, f.opacity, 1e-3) << f.at;
        EXPECT_FALSE(bubble.Hidden()) << f.at;
    }
    rig.Frames(3, 0.05f);
    rig.Frame(0.001f); // past 2.4 s whatever the sum of the frames rounded to
    EXPECT_TRUE(bubble.Hidden()) << "gone at 2.4 s";
    EXPECT_EQ(Emotes().bubbles[0].t, -1);

    // Its pop: from nothing, past its size by 0.28 s.
    rig->ShowEmote(true, "emote-cry");
    rig.Frame(0.02f);
    EXPECT_LT(bubble.Style().Scale.x, 0.5f);
    rig.Frames(13, 0.02f);
    // By now only the bob is left: sin(1.96) is about 0.925, which makes the scale about 1.037.
    EXPECT_NEAR(bubble.Style().Scale.x, 1 + 0.04f * std::sin(7 * 0.28f), 1e-3);
    // A second emote of the same side restarts the bubble, with a cue of its own.
    rig.Frames(20, 0.05f);
    rig->ShowEmote(true, "emote-cry");
    rig.Frames(20, 0.05f);
    EXPECT_FALSE(bubble.Hidden());
    // One cue for each bubble started so far: the laugh, the first cry and the second.
    EXPECT_EQ(cues, (Names{"emote", "emote", "emote"}));
    rig->ShowEmote(true, "no-such-emote");
    EXPECT_EQ(cues.size(), 3u) << "no picture, no bubble, no cue";
}

TEST_F(HudEmotes, APressElsewhereShutsTheWheelAndStillReachesTheArena) {
    OpenWheel();
    rig.handler.Calls.clear();
    Press(Vec2{400, 700});
    EXPECT_FALSE(WheelOpen());
    EXPECT_EQ(rig.handler.Names(), Names{"ArenaTap"});
    // The button toggles it, and emotes off hide the button and keep the wheel shut.
    OpenWheel();
    Press("emoteButton");
    EXPECT_FALSE(WheelOpen());
    Set(Four, false);
    EXPECT_TRUE(rig.Find("emoteButton").Hidden());
    // With the cooldown cleared by hand, it can't be what keeps the wheel shut in the next check.
    HudInside::Emotes(*rig).emoteCooldown = 0;
    rig->Inject(PointerEventType::Down, rig.Centre("emoteButton"));
    EXPECT_FALSE(WheelOpen());
}

} // namespace
} // namespace Quildor::Testing
