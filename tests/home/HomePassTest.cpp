/*
 * Checks the season pass page of the home screens by what a player would notice: texts, styles,
 * requests sent, sounds and toasts. Season builds a standard pass, a test changes the few fields
 * it cares about, and Open serves the pass, opens the page, pumps the answer through and draws one
 * frame. The answer must be in place before the page is opened, because opening is what asks for
 * it. Times are offsets from a fixed Now, so day counts never depend on the real clock. Table
 * tests that draw the page build a new HomeRig for each row, so no scroll offset, sound or toast
 * carries over.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "meta/MetaApi.h"
#include "sound/Sound.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::PassView;
using Arena::RewardView;
using Arena::TierView;
using Engine::Ui::Element;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Times here are in milliseconds, so offsets are written as multiples of Day, which is 24 * 60 *
// 60 * 1000.
constexpr int64_t Now = 1'700'000'000'000;
constexpr int64_t Day = 86'400'000;

// A reward that is an amount of something. The item fields keep their defaults; the name matters
// only for kinds that are shown by name, such as a chest.
RewardView Reward(std::string kind, int64_t amount, std::string name = "") {
    RewardView r;
    r.kind = std::move(kind);
    r.amount = amount;
    r.name = std::move(name);
    return r;
}

// A reward that is one named thing. The amount keeps its default, since items are shown by their
// name alone.
RewardView Item(std::string id, std::string itemKind, std::string name) {
    RewardView r;
    r.kind = "item";
    r.item = std::move(id);
    r.itemKind = std::move(itemKind);
    r.name = std::move(name);
    return r;
}

// A running season of `tiers` tiers, `tier` of them reached; every reached tier but the last has
// its free reward taken.
PassView Season(int tiers = 10, int tier = 3) {
    PassView v;
    v.name = "Lantern Festival";
    v.startsAt = Now - 20 * Day;
    v.endsAt = Now + 6 * Day;
    v.now = Now;
    v.running = true;
    v.firstWinToday = true;
    v.week = 2;
    v.weeks = 6;
    // Puts the season 40 stamps into its current tier: tier 3 gives 340, which is 3 * 100 to get
    // there and 40 towards tier 4. This must stay in step with stampsPerTier below.
    v.stamps = tier * 100 + 40;
    v.tier = tier;
    v.tiers = tiers;
    v.stampsPerTier = 100;
    v.premiumGems = 300;
    // Agrees with the track built below, where the last reached tier is the one with a free reward
    // still to take. A test that changes the track does not change this count by itself.
    v.claimable = 1;
    for (int i = 1; i <= tiers; ++i) {
        TierView t;
        t.tier = i;
        t.reached = i <= tier;
        t.freeTaken = i < tier;
        t.free = {Reward("coins", 50)};
        // Even tiers give an item and odd tiers 10 gems on the premium side. Tests lean on this
        // pattern: with ten tiers it makes 5 items and 50 gems, and tiers 2 and 4 read "Mask".
        t.premium = {i % 2 == 0 ? Item("mask-" + std::to_string(i), "emote", "Mask") : Reward("gems", 10)};
        v.track.push_back(std::move(t));
    }
    return v;
}

void ServePass(HomeRig& rig, const PassView& v) {
    rig.Meta().Service().Reply("GET /api/pass", HomeReplies::Ok(HomeReplies::Json(v)));
}

// The page opened with this pass fetched.
void Open(HomeRig& rig, const PassView& v) {
    // The answer has to be registered first; then Pump delivers it to the page and Frame draws the
    // result. Without the last two steps the tests would look at a page that has no pass yet.
    ServePass(rig, v);
    Access::OpenPass(rig.Home());
    rig.Pump();
    rig.Frame();
}

// The answer to a claim: the pass after it, a profile and the rewards granted. An empty list of
// rewards gives a valid "[]", the case of a claim that brought nothing.
std::string ClaimReply(const PassView& v, const std::vector<RewardView>& granted) {
    std::string list = "[";
    // The list starts as "[", so a size above 1 means a reward is already in it and a comma is
    // due.
    for (const RewardView& r : granted) list += (list.size() > 1 ? "," : "") + HomeReplies::Json(r);
    return R"({"pass":)" + HomeReplies::Json(v) + R"(,"profile":)" + MetaService::DefaultProfile() +
           R"(,"granted":)" + list + "]}";
}

// A missing element gives an empty list, so a Contains check fails with a readable message instead
// of following a null pointer.
std::vector<std::string> TextsOf(HomeRig& rig, std::string_view name) {
    Element* e = rig.Find(name);
    return e ? rig.Texts(*e) : std::vector<std::string>{};
}

TEST(HomePass, DaysLeftRoundUpAndEndToday) {
    // A started day counts as a whole one: one millisecond more than a day already reads as 2
    // days, and a single millisecond as 1 day. Zero and anything past it read "ends today", and
    // exactly one day uses the singular.
    const struct {
        int64_t left;
        const char* text;
    } cases[] = {
        {86'400'001, "2 days left"}, {86'400'000, "1 day left"}, {1, "1 day left"},
        {0, "ends today"},           {-1, "ends today"},         {-5 * Day, "ends today"},
        {13 * Day, "13 days left"},
    };
    for (const auto& c : cases) EXPECT_EQ(Access::DaysLeft(Now, Now + c.left), c.text) << c.left;
    // Times far apart still give an answer.
    constexpr auto lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // Here the end lies as far before now as the type allows, so it must count as over even though
    // the difference does not fit in an int64_t.
    EXPECT_EQ(Access::DaysLeft(hi, lo), "ends today");
    // The gap is 2^64 - 1 ms, about 213503982334.6 days, which rounds up to the number expected. A
    // plain signed subtraction would overflow here.
    EXPECT_EQ(Access::DaysLeft(lo, hi), "213503982335 days left");
}

TEST(HomePass, TheBarAndItsLinesFollowTheStampsIntoTheTier) {
    // The left number of the line is stamps - tier * perTier: 250 - 2 * 100 gives 50, and 150 - 1
    // * -5 gives 155. The bar stays empty when perTier is zero or negative and when the count is
    // below zero, and is full once the last tier is reached. In the last row 2,000,000,000 -
    // 5,000,000,000 gives -3,000,000,000, so the product must be computed in 64 bits.
    const struct {
        int stamps, tier, tiers, perTier;
        float fill;
        std::string right, line;
    } cases[] = {
        {250, 2, 30, 100, 50, "Tier 2 of 30", "50 of 100 to tier 3"},
        {200, 2, 30, 100, 0, "Tier 2 of 30", "0 of 100 to tier 3"},
        {9000, 30, 30, 100, 100, "Every tier reached", ""},
        {150, 1, 30, 0, 0, "Tier 1 of 30", "150 of 0 to tier 2"},
        {150, 1, 30, -5, 0, "Tier 1 of 30", "155 of -5 to tier 2"},
        // The tier's first stamp lies beyond a 32-bit count.
        {2'000'000'000, 50'000, 60'000, 100'000, 0, "Tier 50000 of 60000",
         "-3000000000 of 100000 to tier 50001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HomeRig rig;
        // The track keeps its four rows while the counters are replaced, so the bar is tested on
        // the counters alone and a row with 60,000 tiers does not have to draw them.
        PassView v = Season(4, 2);
        v.stamps = c.stamps;
        v.tier = c.tier;
        v.tiers = c.tiers;
        v.stampsPerTier = c.perTier;
        Open(rig, v);
        Element* fill = rig.Find("stamp-fill");
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->Style().Width.Value, c.fill);
        const auto texts = TextsOf(rig, "stamp-progress");
        EXPECT_THAT(texts, Contains(c.right));
        // At the last tier there is no next one to name, so no text may speak of one. Looking
        // through the texts catches a stray line whatever its numbers are.
        if (c.line.empty()) {
            for (const auto& t : texts) EXPECT_EQ(t.find(" to tier "), std::string::npos) << t;
        } else {
            EXPECT_THAT(texts, Contains(c.line));
        }
    }
}

TEST(HomePass, TheTakeButtonCountsTheRewardsWaiting) {
    // A null text stands for no button at all. One reward has its own wording, without a number.
    const struct {
        int claimable;
        const char* text;
    } cases[] = {{0, nullptr}, {1, "Take your reward"}, {3, "Take 3 rewards"}};
    for (const auto& c : cases) {
        HomeRig rig;
        PassView v = Season();
        v.claimable = c.claimable;
        Open(rig, v);
        Element* take = rig.Find("take-rewards");
        if (!c.text) {
            EXPECT_EQ(take, nullptr);
            continue;
        }
        ASSERT_NE(take, nullptr);
        EXPECT_THAT(rig.Texts(*take), ElementsAre(c.text));
        // Opening the page has already sent requests; clearing them leaves only what the tap
        // sends.
        rig.Meta().Service().ClearRequests();
        ASSERT_TRUE(rig.Tap(*take));
        rig.Pump();
        // The button sends tier 0 whether one or three rewards wait, while a tap on a single plate
        // sends that plate's own tier.
        EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/pass/claim/*").at(0).Target,
                  "/api/pass/claim/0");
    }
}

TEST(HomePass, TheStripTellsTheSeasonsStateAndThePremiumOffer) {
    // When the season is not running, its start decides the wording: ahead of Now it "starts
    // soon", behind it "the season is over". The offer's button shows only while the season runs
    // and the premium track is not open yet; the note that the track is open shows before the
    // start too.
    const struct {
        bool running, premium;
        int64_t startsIn;
        std::string line;
        bool button, open;
    } cases[] = {
        {true, false, -20 * Day, "Lantern Festival · week 2 of 6 · 6 days left", true, false},
        {false, false, 3 * Day, "Lantern Festival · starts soon", false, false},
        {false, true, 3 * Day, "Lantern Festival · starts soon", false, true},
        {false, false, -60 * Day, "Lantern Festival · the season is over", false, false},
        {true, true, -20 * Day, "Lantern Festival · week 2 of 6 · 6 days left", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HomeRig rig;
        PassView v = Season();
        v.running = c.running;
        v.premium = c.premium;
        // Only the start moves. The end stays six days ahead, even in the row whose season is
        // over, so that wording cannot come from the end time.
        v.startsAt = Now + c.startsIn;
        Open(rig, v);
        EXPECT_THAT(TextsOf(rig, "title-strip"), Contains(c.line));
        EXPECT_EQ(rig.Find("premium") != nullptr, c.button);
        EXPECT_EQ(rig.Label("Premium track open") != nullptr, c.open);
        // The sentence goes with the button, and its numbers match the track from Season: items on
        // the 5 even tiers and 10 gems on each of the 5 odd ones.
        EXPECT_EQ(rig.Label("Adds 5 festival pieces, 50 gems and coins on every tier.") != nullptr, c.button);
    }
}

TEST(HomePass, WithoutAPassThePageUnrollsUnderTheProfilesSeasonName) {
    HomeRig rig;
    // The fetch fails, so no pass ever arrives. The page must still open, take its title from the
    // profile, leave out the progress bar and show the error as a toast.
    rig.Meta().Service().Reply("GET /api/pass", HomeReplies::Failed());
    Access::OpenPass(rig.Home());
    rig.Pump();
    EXPECT_EQ(Access::Tab(rig.Home()), Arena::Home::PassTab);
    EXPECT_THAT(TextsOf(rig, "title-strip"), Contains("Lantern Festival"));
    EXPECT_NE(rig.Label("Unrolling the pass…"), nullptr);
    EXPECT_EQ(rig.Find("stamp-progress"), nullptr);
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
}

TEST(HomePass, TooFewGemsLeadToTheShopAndEnoughOpenThePremiumTrack) {
    // Both halves tap the same two elements, "premium" and then "sheet-action". Only the gems in
    // the profile decide whether the second tap leads to the shop tab or buys the track.
    HomeRig rig;
    Open(rig, Season());
    rig.Meta().Service().ClearRequests();
    ASSERT_TRUE(rig.Tap(*rig.Find("premium")));
    EXPECT_NE(rig.Label("300 gems for this season"), nullptr);
    EXPECT_NE(rig.Label("You have 40 gems."), nullptr);
    ASSERT_NE(rig.Label("Get gems"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    EXPECT_EQ(Access::Tab(rig.Home()), 3);
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    // Requests are pumped before the count, so a purchase sent by mistake would have its chance to
    // show up.
    rig.Pump();
    EXPECT_THAT(rig.Meta().Service().RequestsTo("POST /api/pass/premium"), IsEmpty());

    // Exactly the price: 300 gems for a price of 300 must be enough, which pins the comparison at
    // its edge.
    HomeReplies::UseProfile(rig, [](Arena::ProfileView& p) { p.gems = 300; });
    Open(rig, Season());
    // Cleared before the sheet opens, so the list below also proves that opening the sheet adds no
    // sound of its own to the one for the purchase.
    rig.Sfx().Played.clear();
    ASSERT_TRUE(rig.Tap(*rig.Find("premium")));
    ASSERT_NE(rig.Label("Open it for 300 gems"), nullptr);
    EXPECT_NE(rig.Label("Stamps still come from play; tiers you passed give their premium rewards too."),
              nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/pass/premium").size(), 1u);
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(std::pair{Arena::Sound::Sparkle, 0.9f}));
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "The premium track is open");
}

// Whether a wobble sways the row's lantern.
bool Swings(HomeRig& rig, int tier) {
    Element* row = rig.Find("tier-" + std::to_string(tier));
    // A row that is missing throws, because returning false would make it look like a row that is
    // rightly still.
    if (!row) throw std::logic_error("no row for tier " + std::to_string(tier));
    Element* lantern = row->Find("path-lantern");
    const auto& wobbles = Access::Wobbles(rig.Home());
    return std::any_of(wobbles.begin(), wobbles.end(), [&](const auto& w) { return w.el.get() == lantern; });
}

TEST(HomePass, ThePathScrollsOnceToItsFocusAndOnlyRowsNearItAnimate) {
    // Both rows end at tier 8 by different ways. With 8 tiers reached, tiers 1 to 7 are taken and
    // 8 still waits; with 7 reached and all of them taken, 8 is the next to reach.
    const struct {
        std::string what;
        int tier; // reached
        bool allTaken;
        int focus;
    } cases[] = {
        {"the first reached tier with a reward to take", 8, false, 8},
        {"with nothing to take, the next tier to reach", 7, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeRig rig;
        PassView v = Season(12, c.tier);
        if (c.allTaken) {
            // Only reached tiers are marked as taken; the others stay open, as they would in a
            // real season.
            for (auto& t : v.track) t.freeTaken = t.reached;
        }
        Open(rig, v);
        // Three rows to either side of the focus animate: for tier 8 these are tiers 5 to 11,
        // while 1 to 4 and 12 stay still.
        for (int t = 1; t <= 12; ++t) EXPECT_EQ(Swings(rig, t), std::abs(t - c.focus) <= 3) << "tier " << t;

        auto& content = Access::Content(rig.Home());
        // No tier is left waiting to be scrolled to, so a later drawing has nothing to repeat.
        EXPECT_EQ(Access::ScrollToTier(rig.Home()), -1);
        // A moment after the drawing, when the rows have their places.
        EXPECT_EQ(content.ScrollOffset(), 0);
        rig.Frames(0.1f);
        Element* row = rig.Find("tier-" + std::to_string(c.focus));
        const Engine::Rect view = content.PanelBox(), box = row->PanelBox();
        EXPECT_GT(content.ScrollOffset(), 0);
        // The whole row must lie inside the visible part of the page, with one unit of slack at
        // both edges for rounding.
        EXPECT_GE(box.y, view.y - 1);
        EXPECT_LE(box.y + box.h, view.y + view.h + 1);

        // Later drawings leave the page where the player put it.
        content.SetScrollOffset(0);
        Access::Redraw(rig.Home());
        rig.Frames(0.2f);
        EXPECT_EQ(content.ScrollOffset(), 0);
    }
}

TEST(HomePass, AClaimKeepsThePageWhereItWasAndNamesWhatItGave) {
    HomeRig rig;
    const PassView v = Season(12, 8);
    Open(rig, v);
    // The opening scroll takes place in these frames. Without them the offset would still be 0,
    // and the check below would stop the test.
    rig.Frames(0.1f);
    auto& content = Access::Content(rig.Home());
    const float offset = content.ScrollOffset();
    ASSERT_GT(offset, 0);
    // The answer carries the same pass as before, so the track keeps its length and the old offset
    // still fits it. What changes is the list of granted rewards.
    rig.Meta().Service().Reply("POST /api/pass/claim/*",
                               HomeReplies::Ok(ClaimReply(v, {Reward("coins", 1500), Reward("gems", 10),
                                                              Item("fox-mask", "emote", "Fox mask")})));
    rig.Meta().Service().ClearRequests();
    rig.Sfx().Played.clear();

    Element* plate = rig.Find("tier-8")->Find("plate");
    ASSERT_TRUE(rig.Tap(*plate));
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/pass/claim/*").at(0).Target, "/api/pass/claim/8");
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(std::pair{Arena::Sound::Sparkle, 0.9f}));
    // The toast joins the rewards in the order of the answer. Amounts get a plus sign, while the
    // item is shown by name only.
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "+1,500 coins · +10 gems · Fox mask");
    // The page is moved away by hand, so the old offset can only come back if the claim's drawing
    // restores it a moment later. Without this step, a page that was simply never moved would pass
    // too.
    content.SetScrollOffset(0);
    rig.Frames(0.05f);
    EXPECT_FLOAT_EQ(content.ScrollOffset(), offset);
}

TEST(HomePass, AnEmptyGrantPlaysTheSoundWithoutAToastAndAFailedClaimSaysWhy) {
    HomeRig rig;
    const PassView v = Season();
    Open(rig, v);
    rig.Meta().Service().Reply("POST /api/pass/claim/*", HomeReplies::Ok(ClaimReply(v, {})));
    rig.Sfx().Played.clear();
    // Blanked by hand, so the check after the claim tells whether the claim wrote a toast at all.
    Access::Toast(rig.Home()).SetText("");
    ASSERT_TRUE(rig.Tap(*rig.Find("take-rewards")));
    rig.Pump();
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(std::pair{Arena::Sound::Sparkle, 0.9f}));
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "");

    // The first answer still had a reward waiting, so the button is there for a second tap. A
    // failure must give the error as a toast and stay silent.
    rig.Meta().Service().Reply("POST /api/pass/claim/*", HomeReplies::Failed());
    rig.Sfx().Played.clear();
    ASSERT_TRUE(rig.Tap(*rig.Find("take-rewards")));
    rig.Pump();
    EXPECT_THAT(rig.Sfx().Played, IsEmpty());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
}

TEST(HomePass, PlatesShowTheirRewardsAndWhetherTheyCanBeTaken) {
    PassView v = Season(4, 2);
    // Tier n sits at index n - 1. This marks tier 1 as taken on the premium side, also in the rows
    // where that track is closed, where the plate must still say "Taken".
    v.track[0].premiumTaken = true;
    // Three rewards on one plate join into one text but show only two pictures, and both the
    // pictures and the text get smaller to fit.
    v.track[1].free = {Reward("coins", 1500), Reward("gems", 10), Item("fox-mask", "emote", "Fox mask")};
    const struct {
        int tier;
        bool premiumSide, premiumOpen;
        std::string text, state;
        float opacity;
        std::size_t pictures;
        float side, size;
    } cases[] = {
        {1, false, false, "50 coins", "Taken", 0.78f, 1, 100, 29},
        {2, false, false, "1,500 coins + 10 gems + Fox mask", "Tap to take", 1, 2, 74, 25},
        {3, false, false, "50 coins", "Tier 3", 0.88f, 1, 100, 29},
        {1, true, false, "10 gems", "Taken", 0.5f, 1, 100, 29},
        {3, true, false, "10 gems", "Premium", 0.5f, 1, 100, 29},
        {1, true, true, "10 gems", "Taken", 0.78f, 1, 100, 29},
        {2, true, true, "Mask", "Tap to take", 1, 1, 100, 29},
        {4, true, true, "Mask", "Tier 4", 0.88f, 1, 100, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tier) + " " + c.state);
        HomeRig rig;
        PassView shown = v;
        shown.premium = c.premiumOpen;
        Open(rig, shown);
        Element* row = rig.Find("tier-" + std::to_string(c.tier));
        ASSERT_NE(row, nullptr);
        // Both plates of a row share one name, so they are told apart by their order among the
        // children: the free one first, the premium one second. The left edge checked below
        // confirms that order.
        std::vector<Element*> plates;
        for (const auto& child : row->Children())
            if (child->Name == "plate") plates.push_back(child.get());
        ASSERT_EQ(plates.size(), 2u);
        Element* plate = plates[c.premiumSide ? 1 : 0];
        EXPECT_EQ(plate->Style().Left.Value, c.premiumSide ? 632 : 34);
        auto* text = plate->Find<Engine::Ui::Label>("plate-text");
        EXPECT_EQ(text->Text(), c.text);
        EXPECT_EQ(text->Style().FontSize, c.size);
        EXPECT_EQ(plate->Find<Engine::Ui::Label>("plate-state")->Text(), c.state);
        EXPECT_FLOAT_EQ(plate->Style().Opacity, c.opacity);
        std::vector<Element*> pictures;
        for (const auto& child : plate->Children())
            if (child->Name == "plate-picture") pictures.push_back(child.get());
        ASSERT_EQ(pictures.size(), c.pictures);
        EXPECT_EQ(pictures[0]->Style().Width.Value, c.side);
        // Only a plate with something to take reacts to the pointer.
        EXPECT_EQ(plate->Picking(), c.state == "Tap to take");
    }
}

TEST(HomePass, TheRallyCardTicksOffTasksAndTellsWhenTheNextCardComes) {
    // Days round up here as well: 3 days and 1 ms read "in 4 days". One day or less, including a
    // time already past, reads "within a day". A complete card mentions its gems only once they
    // are paid.
    const struct {
        bool done, paid;
        int64_t endsIn;
        std::string footer;
    } cases[] = {
        {false, false, 3 * Day + 1, "+10 a task · full card +20 gems · new card in 4 days"},
        {true, false, 2 * Day, "Card complete · new card in 2 days"},
        {true, true, Day, "Card complete: +20 gems collected · new card within a day"},
        {false, false, -Day, "+10 a task · full card +20 gems · new card within a day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footer);
        // The texts must be the same with and without pictures; art only adds the stamp.
        for (bool art : {false, true}) {
            HomeRig::Options o;
            o.Art = art;
            HomeRig rig(o);
            PassView v = Season();
            Arena::RallyView r;
            r.week = 2;
            r.stampsEach = 10;
            r.gems = 20;
            r.done = c.done;
            r.paid = c.paid;
            r.endsAt = Now + c.endsIn;
            Arena::TaskView won, played;
            // A finished task shows the stamps it gave, "+10" from stampsEach, where an unfinished
            // one shows its progress, "4/10".
            won.text = "Win 3 matches";
            won.goal = 3;
            won.progress = 3;
            won.done = true;
            played.text = "Play a spell card 10 times";
            played.goal = 10;
            played.progress = 4;
            r.tasks = {won, played};
            v.rally = r;
            Open(rig, v);
            EXPECT_THAT(TextsOf(rig, "rally"), ElementsAre("Stamp rally · week 2", "Win 3 matches", "+10",
                                                           "Play a spell card 10 times", "4/10", c.footer));
            Element* stamp = rig.Find("rally-stamp");
            EXPECT_EQ(stamp != nullptr, art);
        }
    }
    HomeRig rig;
    PassView v = Season();
    // A card without tasks is present in the answer but must not be drawn, so the page has no
    // empty frame.
    v.rally = Arena::RallyView{};
    Open(rig, v);
    EXPECT_EQ(rig.Find("rally"), nullptr);
}

// Coins are grouped by thousands and gems are not, in both forms. Coins and gems ignore the name
// they come with, while a chest or an item shows its name and neither an amount nor a plus sign.
TEST(HomePass, RewardsReadShortOnPlatesAndWithAPlusInToasts) {
    const struct {
        RewardView r;
        const char *shortText, *words;
    } cases[] = {
        {Reward("coins", 1500, "Coins"), "1,500 coins", "+1,500 coins"},
        {Reward("gems", 1500, "Gems"), "1500 gems", "+1500 gems"},
        {Reward("chest", 1, "Taiko Chest"), "Taiko Chest", "Taiko Chest"},
        {Item("fox-mask", "emote", "Fox mask"), "Fox mask", "Fox mask"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Access::RewardShort(c.r), c.shortText);
        EXPECT_EQ(Access::RewardWords(c.r), c.words);
    }
}

} // namespace
} // namespace Quildor::Testing
