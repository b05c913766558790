/*
 * Runs the Chests tab through a chest's life: locked, counting down, ready, opening and revealed,
 * with the empty places and the odds sign beside it. ShowChests puts chests into the profile and
 * shows the tab; the tests then read the slot views, tap pictures and look at toasts, sounds and
 * recorded requests. Frame moves the animation and the countdown on, while Pump lets requests and
 * their replies through, so a tap's direct effect is checked before the Pump and the service's
 * answer after it. Requests made while the tab is set up are cleared first wherever a test counts
 * them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "sound/Sound.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::ChestView;
using Arena::ProfileView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The state is in the seconds: -1 is locked, 0 is ready to open and anything above counts down. An
// empty kind makes the slot an empty place.
ChestView Chest(int slot, std::string kind, int64_t secondsLeft) {
    ChestView c;
    c.slot = slot;
    c.kind = std::move(kind);
    c.secondsLeft = secondsLeft;
    return c;
}

// The screens on the Chests tab with these chests in the profile, the odds fetched.
void ShowChests(HomeRig& rig, std::vector<ChestView> chests, std::string nextChest = "taiko") {
    // Can be called again on the same rig to replace the chests, as the unlock test does. Slot
    // views should then be fetched anew, since they belong to the chests shown before.
    HomeReplies::UseProfile(rig, [&](ProfileView& p) {
        p.chests = chests;
        p.nextChest = nextChest;
    });
    Access::ShowTab(rig.Home(), 2);
    rig.Pump();
    rig.Frame();
}

std::string Top(const Access::SlotView& s) {
    return s.top->Text();
}

// Reads a hidden label as empty, so a stale text under it doesn't count. A test that cares about
// the hiding itself asks Hidden directly.
std::string Bottom(const Access::SlotView& s) {
    return s.bottom->Hidden() ? "" : s.bottom->Text();
}

// An odd number puts the extra chest on the shelf: 5 gives three at 815 and two at 1322. The
// expected centres split a width of 904 around 540 evenly. Three chests get 301.333 each and are
// 70 smaller than that, 231.333; two get 452 each, where the size stays at 370.
TEST(HomeChests, SlotsStandHalfOnTheShelfAndTheRestOnTheCounter) {
    struct Place {
        float x, baseY, size;
    };
    const struct {
        int slots;
        std::vector<Place> places;
    } cases[] = {
        {1, {{540, 815, 370}}},
        {4, {{314, 815, 370}, {766, 815, 370}, {314, 1322, 370}, {766, 1322, 370}}},
        {5,
         {{238.667f, 815, 231.333f},
          {540, 815, 231.333f},
          {841.333f, 815, 231.333f},
          {314, 1322, 370},
          {766, 1322, 370}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        HomeRig rig;
        std::vector<ChestView> chests;
        for (int i = 0; i < c.slots; ++i) chests.push_back(Chest(i, "taiko", -1));
        ShowChests(rig, chests);
        const auto& slots = Access::Slots(rig.Home());
        ASSERT_EQ(slots.size(), c.places.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_NEAR(slots[i].x, c.places[i].x, 0.01f) << "slot " << i;
            EXPECT_EQ(slots[i].baseY, c.places[i].baseY) << "slot " << i;
            EXPECT_NEAR(slots[i].size, c.places[i].size, 0.01f) << "slot " << i;
        }
    }
}

TEST(HomeChests, ACountdownThatEndsRestylesEveryTagOnOneFrameWithoutAsking) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "wood", -1), Chest(1, "wood", -1), Chest(2, "wood", 3)});
    const auto& slots = Access::Slots(rig.Home());
    ASSERT_EQ(slots.size(), 3u);
    // Chests 0 and 1 can't be unlocked while chest 2 counts down, which is what "Locked" says as
    // against "Tap to unlock".
    EXPECT_EQ(Top(slots[0]), "Locked");
    EXPECT_EQ(Bottom(slots[0]), "5 min");
    EXPECT_EQ(Top(slots[1]), "Locked");
    EXPECT_EQ(Top(slots[2]), "0m 03s");
    EXPECT_EQ(Bottom(slots[2]), "");
    EXPECT_EQ(slots[2].top->Style().FontSize, 28);

    // Drops the requests of the setup, so the empty list at the end proves that the change came
    // from the local countdown alone.
    rig.Meta().Service().ClearRequests();
    int frames = 0;
    // The limit of 400 frames ends the loop if the tag never changes. Both other tags are checked
    // before each frame, so they may not change earlier than the countdown's own tag.
    while (Top(slots[2]) != "Open!" && frames < 400) {
        EXPECT_EQ(Top(slots[0]), "Locked");
        EXPECT_EQ(Top(slots[1]), "Locked");
        rig.Frame();
        ++frames;
    }
    EXPECT_GT(frames, 100);
    EXPECT_LT(frames, 400);
    // The frame the countdown ran out: the other two may be unlocked now.
    EXPECT_EQ(Top(slots[0]), "Tap to unlock");
    EXPECT_EQ(Top(slots[1]), "Tap to unlock");
    EXPECT_EQ(Bottom(slots[0]), "5 min");
    EXPECT_EQ(Bottom(slots[2]), "");
    // The size tells the three states apart: 28 while counting down, 40 when ready, 24 when
    // locked.
    EXPECT_EQ(slots[2].top->Style().FontSize, 40);
    EXPECT_EQ(slots[2].top->Style().TextColor, Arena::Home::Vermilion);
    EXPECT_EQ(slots[0].top->Style().FontSize, 24);
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());
}

TEST(HomeChests, TagsReadTheClockAndTheUnlockTimeOfTheirKind) {
    HomeRig rig;
    // Set before ShowChests, because the odds are fetched while the tab is shown.
    rig.Meta().Service().Reply(
        "GET /api/odds",
        HomeReplies::Ok(R"([{"id":"taiko","name":"Taiko Chest","unlockMinutes":180,"cards":4,"coinsMin":20,)"
                        R"("coinsMax":40,"guaranteeRarity":1,"percent":[70,24.5,5,0.5]},)"
                        R"({"id":"wood","name":"Wooden chest","unlockMinutes":59,"cards":3,"coinsMin":10,)"
                        R"("coinsMax":20,"guaranteeRarity":-1,"percent":[80,18,2,0]}])"));
    ShowChests(rig, {Chest(0, "taiko", -1), Chest(1, "wood", -1), Chest(2, "mikoshi", 7509)});
    const auto& slots = Access::Slots(rig.Home());
    ASSERT_EQ(slots.size(), 3u);
    // From 60 minutes on the time is told in hours, so 180 reads "3 h" and 59 stays in minutes.
    EXPECT_EQ(Bottom(slots[0]), "3 h");
    EXPECT_EQ(Bottom(slots[1]), "59 min");
    // 7509 seconds are 2 hours, 5 minutes and 9 seconds, with minutes and seconds padded to two
    // digits. The countdown needs no odds: mikoshi isn't in the reply above.
    EXPECT_EQ(Top(slots[2]), "2h 05m 09s");
}

// The player didn't ask for these odds, so their failure stays silent. The same failure after a
// tap on the sign is told in a toast.
TEST(HomeChests, WithoutOddsTheUnlockTimeStaysHiddenAndNothingIsSaid) {
    HomeRig rig;
    rig.Meta().Service().Reply("GET /api/odds", HomeReplies::Failed());
    ShowChests(rig, {Chest(0, "taiko", -1)});
    const auto& slots = Access::Slots(rig.Home());
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(Top(slots[0]), "Tap to unlock");
    EXPECT_TRUE(slots[0].bottom->Hidden());
    EXPECT_EQ(Access::ToastLeft(rig.Home()), 0);
}

TEST(HomeChests, ALockedChestAsksToUnlockAndAnUnlockingOneTellsItsTime) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", -1), Chest(1, "taiko", 65)});
    rig.Meta().Service().ClearRequests();

    ASSERT_TRUE(rig.Tap(*Access::Slots(rig.Home())[1].pic));
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Ready in 1m 05s");
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());

    // The request goes out although the other chest is still counting down: the tap doesn't refuse
    // by itself.
    ASSERT_TRUE(rig.Tap(*Access::Slots(rig.Home())[0].pic));
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/chests/*/unlock").at(0).Target,
              "/api/chests/0/unlock");
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Unlocking…");

    // Waits unused through the ShowChests below, which asks for no unlock, and answers the tap
    // after it.
    rig.Meta().Service().ReplyOnce("POST /api/chests/*/unlock", HomeReplies::Failed());
    ShowChests(rig, {Chest(0, "taiko", -1)});
    ASSERT_TRUE(rig.Tap(*Access::Slots(rig.Home())[0].pic));
    rig.Pump();
    ASSERT_TRUE(rig.Meta().Api().Error().has_value());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
}

TEST(HomeChests, AReadyChestOpensWithADrumAndIgnoresTapsUntilTheLootComes) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", 0), Chest(3, "golden", 0)});
    rig.Meta().Service().ClearRequests();
    rig.Sfx().Played.clear();

    const auto& slots = Access::Slots(rig.Home());
    // Index and slot number differ here: the second view belongs to slot 3, and the slot number is
    // what OpeningSlot and the request path have to carry.
    ASSERT_TRUE(rig.Tap(*slots[1].pic));
    EXPECT_EQ(Access::OpeningSlot(rig.Home()), 3);
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(std::pair{Arena::Sound::Taiko, 0.5f}));
    // During the shake neither chest answers a tap.
    ASSERT_TRUE(rig.Tap(*slots[0].pic));
    // Tap returns true even though the chest ignores it, so the single request counted below is
    // the real proof.
    ASSERT_TRUE(rig.Tap(*slots[1].pic));
    rig.Pump();
    const auto opens = rig.Meta().Service().RequestsTo("POST /api/chests/*/open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].Target, "/api/chests/3/open");
    EXPECT_NE(Access::RevealOf(rig.Home()), nullptr);
    // -1 means that no chest is opening. The lock is released once the loot is there, even though
    // the reveal is still on screen.
    EXPECT_EQ(Access::OpeningSlot(rig.Home()), -1);
}

TEST(HomeChests, AFailedOpeningFreesTheLockAndSaysWhy) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", 0)});
    rig.Meta().Service().ClearRequests();
    rig.Meta().Service().ReplyOnce("POST /api/chests/*/open", HomeReplies::Failed());
    ASSERT_TRUE(rig.Tap(*Access::Slots(rig.Home())[0].pic));
    rig.Pump();
    EXPECT_EQ(Access::OpeningSlot(rig.Home()), -1);
    EXPECT_EQ(Access::RevealOf(rig.Home()), nullptr);
    ASSERT_TRUE(rig.Meta().Api().Error().has_value());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());

    // The failing reply was good for one request, so this second tap gets the rig's usual answer.
    // It would send nothing if the lock were still held, and the count would stay at 1.
    ASSERT_TRUE(rig.Tap(*Access::Slots(rig.Home())[0].pic));
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/chests/*/open").size(), 2u);
    EXPECT_NE(Access::RevealOf(rig.Home()), nullptr);
}

TEST(HomeChests, TheOpenedChestShakesAndThrowsSparksWhileALockedOneOnlyBreathes) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", 0), Chest(1, "taiko", -1)});
    rig.Meta().Service().Reply("POST /api/chests/*/open", {200, "{}", "application/json", 3000});
    const auto& slots = Access::Slots(rig.Home());
    ASSERT_TRUE(rig.Tap(*slots[0].pic));
    float biggest = 0;
    for (int i = 0; i < 60; ++i) {
        rig.Frame();
        // A shake swings both ways through 0, so one frame could show almost no turn. The largest
        // absolute angle over 60 frames shows the swing.
        biggest = std::max(biggest, std::abs(slots[0].pic->Style().Rotate));
        EXPECT_EQ(slots[1].pic->Style().Rotate, 0);
    }
    EXPECT_GT(biggest, 3);
    EXPECT_GT(slots[0].glow->Style().Opacity, 0.85f);
    EXPECT_LT(slots[1].glow->Style().Opacity, 0.3f);
    // Sparks rise above the opened chest, a chest's size across.
    const auto& motes = Access::Motes(rig.Home());
    int sparks = 0;
    for (const auto& m : motes) {
        // Picks the sparks out of all motes by their look and place: no gravity, at least 10 in
        // size, above the chest's base and within 200 of its centre. Y grows downwards, so above
        // means smaller.
        if (m.gravity == 0 && m.size >= 10 && m.pos.y < slots[0].baseY &&
            std::abs(m.pos.x - slots[0].x) < 200)
            ++sparks;
    }
    EXPECT_GT(sparks, 3);
}

TEST(HomeChests, TheFirstEmptySlotShowsTheNextChestAndTheOthersAskForAWin) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", -1), Chest(1, "", 0), Chest(2, "", 0)}, "golden");
    // Three slots in the profile but one view: the empty ones are drawn as places of another sort.
    EXPECT_EQ(Access::Slots(rig.Home()).size(), 1u);
    ASSERT_NE(rig.Label("Next win"), nullptr);
    EXPECT_NE(rig.Label("Golden Shrine"), nullptr);
    EXPECT_NE(rig.Find("ghost-chest"), nullptr);
    std::vector<std::string> asks;
    for (const std::string& t : rig.Texts(*rig.Find("stall")))
        if (t == "Win online") asks.push_back(t);
    // Two places are empty and the first shows the next chest, so exactly one asks for a win.
    EXPECT_EQ(asks.size(), 1u);
    EXPECT_EQ(rig.Label("One chest unlocks at a time."), rig.Find("chest-hint"));
    // The battle button belongs to a stall with no chest at all, which the next test covers.
    EXPECT_EQ(rig.Find("battle-online"), nullptr);

    rig.Meta().Service().ClearRequests();
    // The label itself isn't the target: the place that answers the tap is two levels above it.
    ASSERT_TRUE(rig.Tap(*rig.Label("Next win")->Parent()->Parent()));
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Win an online battle to fill this spot");
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());
}

TEST(HomeChests, AnEmptyStallOffersAnOnlineBattle) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "", 0), Chest(1, "", 0)});
    EXPECT_THAT(Access::Slots(rig.Home()), IsEmpty());
    ASSERT_NE(rig.Label("Practice matches give no chests. Win online to fill the stall."), nullptr);
    auto* battle = rig.Find("battle-online");
    ASSERT_NE(battle, nullptr);
    // Below the stall: the player scrolls down to it.
    Access::Content(rig.Home()).ScrollTo(*battle);
    ASSERT_TRUE(rig.Tap(*battle));
    // The button calls the screens' handler, which is left to start the battle.
    EXPECT_THAT(rig.Handler().Calls, ElementsAre("battle"));
}

// Chances are paired with the rarity names by index, so a fifth value is dropped and a short list
// ends early. A guarantee is told for 0 to 3 and left out for -1 and 4. Values are rounded to one
// decimal with a trailing zero dropped: 99.96 becomes 100 and 0.04 becomes 0. A half goes up, so
// 2.25 gives 2.3, where printf's rounding to even would give 2.2.
TEST(HomeChests, TheOddsNameOnlyTheFourRaritiesAndAGuaranteeAmongThem) {
    const struct {
        std::vector<double> percent;
        int guarantee;
        std::string chances;
    } cases[] = {
        {{70, 24.5, 5, 0.5},
         1,
         "Common 70%   Rare 24.5%   Epic 5%   Legendary 0.5%\nAt least one Rare or better"},
        {{80, 18, 2, 0}, -1, "Common 80%   Rare 18%   Epic 2%   Legendary 0%"},
        {{99.96, 0.04}, 3, "Common 100%   Rare 0%\nAt least one Legendary or better"},
        {{2.25}, 0, "Common 2.3%\nAt least one Common or better"},
        {{60, 25, 10, 4, 1}, 4, "Common 60%   Rare 25%   Epic 10%   Legendary 4%"},
        {{}, -1, ""},
    };
    for (const auto& c : cases) {
        Arena::OddsView o;
        o.id = "taiko";
        o.name = "Taiko Chest";
        o.cards = 4;
        o.coinsMin = 20;
        o.coinsMax = 40;
        // 190 minutes are 3 hours and 10 minutes, and the text keeps the whole hours.
        o.unlockMinutes = 190;
        o.guaranteeRarity = c.guarantee;
        o.percent = c.percent;
        const auto [head, chances] = Access::OddsText(o);
        EXPECT_EQ(head, "Taiko Chest: 4 cards, 20–40 coins, unlocks in 3 h");
        EXPECT_EQ(chances, c.chances);
    }
}

TEST(HomeChests, TheSignShowsTheOddsAndCloseHidesThem) {
    HomeRig rig;
    ShowChests(rig, {Chest(0, "taiko", -1)});
    // ShowChests has already fetched the odds once; without this the count below would include
    // that request.
    rig.Meta().Service().ClearRequests();
    ASSERT_TRUE(rig.Tap(*rig.Find("odds-sign")));
    rig.Pump();
    // Asked again every time, though cached.
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/odds").size(), 1u);
    auto* plate = rig.Find("odds");
    ASSERT_NE(plate, nullptr);
    EXPECT_THAT(rig.Texts(*plate),
                ElementsAre("Chance of each card", "Wooden chest: 3 cards, 10–20 coins, unlocks in 0 h",
                            "Common 80%   Rare 18%   Epic 2%   Legendary 0%",
                            "Every card is drawn on its own with these chances.", "Close"));
    ASSERT_TRUE(rig.Tap(*rig.Find("odds-close")));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());

    rig.Meta().Service().ReplyOnce("GET /api/odds", HomeReplies::Failed());
    ASSERT_TRUE(rig.Tap(*rig.Find("odds-sign")));
    rig.Pump();
    // A failed fetch leaves the popup closed and tells the error, but the odds fetched earlier are
    // kept, so the unlock times on the tags don't lose their source.
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
    EXPECT_TRUE(Access::Odds(rig.Home()).has_value());
}

} // namespace
} // namespace Quildor::Testing
