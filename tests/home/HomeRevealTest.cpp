/*
 * Checks the reveal that plays when a chest is opened: the chest glides in, shakes and bursts, the
 * cards fly out one by one, the coins count up and the closing button appears. ShowLoot starts it
 * on a popup and each frame moves its clock t forward; RunTo draws frames until t reaches a
 * moment, and the tests then read positions, flags and sounds. The moments build on each other:
 * the glide ends at 0.4 s, the chest opens 0.75 s later, and the first card leaves at 1.35 s.
 * References from Running belong to the reveal on show and must be fetched again after another
 * ShowLoot.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "sound/Sound.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::Loot;
using Arena::Sound;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Sfx = std::pair<int, float>;

// Cards of this build's table, in table order.
const char* const KnownCards[] = {"bake-zori", "kamaitachi", "yosuzume", "kappa",   "kasa-obake",
                                  "oni",       "tanuki",     "bakeneko", "kitsune", "nurikabe"};

// Cards at even positions, counted from 0, are new, so the first and third carry a badge and the
// second does not. Counts run 1, 2, 3 and so on.
Loot LootOf(std::vector<std::string> ids, int64_t coins = 120, std::string chest = "taiko") {
    Loot loot;
    loot.chest = std::move(chest);
    loot.coins = coins;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Arena::LootCard c;
        c.id = ids[i];
        c.rarity = "Common";
        c.count = static_cast<int32_t>(i) + 1;
        c.isNew = i % 2 == 0;
        loot.cards.push_back(std::move(c));
    }
    return loot;
}

std::vector<std::string> Known(std::size_t n) {
    std::vector<std::string> ids;
    // Starts over after the last name, so loot of more than ten cards repeats ids. The flyers are
    // still counted one per card.
    for (std::size_t i = 0; i < n; ++i) ids.emplace_back(KnownCards[i % std::size(KnownCards)]);
    return ids;
}

const Access::Reveal& Running(HomeRig& rig) {
    const Access::Reveal* r = Access::RevealOf(rig.Home());
    // Throws when nothing is running, so a test stops with a clear message instead of reading
    // through a null pointer.
    if (!r) throw std::logic_error("no reveal is running");
    return *r;
}

// Frames until the reveal's clock has reached t.
void RunTo(HomeRig& rig, float t) {
    while (Access::RevealOf(rig.Home()) && Running(rig).t < t) rig.Frame();
}

TEST(HomeReveal, CardsFlyOneAfterAnotherAndTheButtonComesAfterTheLast) {
    // The gap between starts shrinks as cards are added: 0.09 s up to 11 cards, 0.08 s at 15 and
    // 0.06 s at 20. The end is the last start plus 0.77 s, so 5 cards give 1.35 + 4 * 0.09 + 0.77
    // = 2.48. Tiles shrink too, from 180 to 104. Loot without cards ends at 2.05 s.
    const struct {
        std::size_t cards;
        std::vector<float> starts; // the first three
        float tile, end;
    } cases[] = {
        {0, {}, 0, 2.05f},
        {3, {1.35f, 1.44f, 1.53f}, 180, 2.30f},
        {5, {1.35f, 1.44f, 1.53f}, 180, 2.48f},
        {6, {1.35f, 1.44f, 1.53f}, 150, 2.57f},
        {11, {1.35f, 1.44f, 1.53f}, 124, 1.35f + 10 * 0.09f + 0.77f},
        {15, {1.35f, 1.43f, 1.51f}, 124, 1.35f + 14 * 0.08f + 0.77f},
        {20, {1.35f, 1.41f, 1.47f}, 104, 1.35f + 19 * 0.06f + 0.77f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        HomeRig rig;
        Access::ShowLoot(rig.Home(), LootOf(Known(c.cards)));
        // Tiles have no measured size until a layout has run, and their width is read below.
        rig.Layout();
        const auto& r = Running(rig);
        ASSERT_EQ(r.flyers.size(), c.cards);
        for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_NEAR(r.flyers[i].start, c.starts[i], 1e-5f);
        if (c.cards > 0) {
            EXPECT_FLOAT_EQ(r.flyers[0].el->ChildAt(0)->Size().x, c.tile);
        }
        EXPECT_NEAR(r.end, c.end, 1e-4f);

        // RunTo stops at the first frame at or past its time, so it can overshoot a little. The
        // margin keeps that frame before the end.
        RunTo(rig, c.end - 0.03f);
        EXPECT_TRUE(r.ok->Hidden());
        EXPECT_FALSE(r.done);
        RunTo(rig, c.end + 0.01f);
        EXPECT_FALSE(r.ok->Hidden());
        EXPECT_TRUE(r.done);
    }
}

TEST(HomeReveal, ACardTheTableLacksIsLeftOutAndTheTimingCountsTheOthers) {
    HomeRig rig;
    // Must exist before ShowLoot, which logs the unknown card while it builds the reveal.
    LogCapture log;
    Access::ShowLoot(rig.Home(), LootOf({"kappa", "no-such-card", "oni"}));
    const auto& r = Running(rig);
    ASSERT_EQ(r.flyers.size(), 2u);
    // The second flyer starts at 1.44, the second place, and not at 1.53, the place it has in the
    // loot. The unknown card leaves no gap.
    EXPECT_NEAR(r.flyers[1].start, 1.44f, 1e-5f);
    EXPECT_NEAR(r.end, 1.44f + 0.77f, 1e-5f);
    EXPECT_TRUE(log.Contains("Quildor home: "));
    EXPECT_TRUE(log.Contains("no-such-card"));
    // Only the new cards (the first and, in loot order, the third) carry the badge.
    EXPECT_NE(r.flyers[0].badge, nullptr);
    EXPECT_NE(r.flyers[1].badge, nullptr);
    // In this loot "oni" is second and so not new. The new reveal replaces the running one, which
    // is why it is fetched again here instead of read through r.
    Access::ShowLoot(rig.Home(), LootOf({"kappa", "oni"}));
    EXPECT_EQ(Running(rig).flyers[1].badge, nullptr);
}

TEST(HomeReveal, AChestOpenedOnTheStallGlidesFromItsFootAndSize) {
    HomeRig rig;
    Arena::ChestView ready;
    ready.kind = "taiko";
    HomeReplies::UseProfile(rig, [&](Arena::ProfileView& p) { p.chests = {ready}; });
    Access::ShowTab(rig.Home(), 2);
    rig.Pump();
    rig.Frame();
    const auto& pic = Access::Slots(rig.Home()).at(0).pic;
    // Read before the tap, because the reveal has to start from where the chest stood on the
    // stall.
    const Engine::Rect box = pic->PanelBox();
    ASSERT_TRUE(rig.Tap(*pic));
    rig.Pump();

    const auto& r = Running(rig);
    EXPECT_NEAR(r.from.x, box.x + box.w / 2, 0.5f);
    // The start is the chest's foot, slightly above the lower edge of its picture: 7.5 units above
    // it for a picture 400 high.
    EXPECT_NEAR(r.from.y, box.y + box.h * (1 - 0.01875f), 0.5f);
    EXPECT_NEAR(r.fromScale, 370.0f / 460, 1e-5f);
    EXPECT_EQ(r.at, Engine::Vec2(540, 0.4f * 1920));
    // Such a short frame draws the chest while it has hardly moved. Its translation is measured
    // from the resting place r.at, so it must still be about from - at.
    rig.Frame(0.001f);
    const auto& s = r.chest->Style();
    EXPECT_NEAR(s.Scale.x, r.fromScale, 0.01f);
    EXPECT_NEAR(s.TranslateX.Value, r.from.x - r.at.x, 2);
    EXPECT_NEAR(s.TranslateY.Value, r.from.y - r.at.y, 2);
}

TEST(HomeReveal, LootWithoutASlotStartsInTheMiddleAtSixTenths) {
    HomeRig rig;
    Access::ShowLoot(rig.Home(), LootOf({"kappa"}));
    const auto& r = Running(rig);
    // With equal start and rest there is no way to travel, and the glide only grows the chest from
    // 0.6 to full size.
    EXPECT_EQ(r.from, r.at);
    EXPECT_FLOAT_EQ(r.fromScale, 0.6f);
    rig.Frame(0.001f);
    EXPECT_NEAR(r.chest->Style().Scale.x, 0.6f, 0.01f);
    EXPECT_NEAR(r.chest->Style().TranslateX.Value, 0, 1e-3f);
    // The glide is over after 0.4 s: full size, shaking only.
    RunTo(rig, 0.5f);
    // During the shake the chest is slowly pressed down, by up to 0.04 over 0.75 s. At 0.5 s this
    // gives 1 - 0.04 * 0.1 / 0.75, about 0.995.
    EXPECT_NEAR(r.chest->Style().Scale.y, 1 - 0.04f * (r.t - 0.4f) / 0.75f, 0.01f);
}

TEST(HomeReveal, SoundsComeInOrderWithOnePickPerLandingCard) {
    HomeRig rig;
    rig.Sfx().Played.clear();
    Access::ShowLoot(rig.Home(), LootOf(Known(3)));
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(Sfx{Sound::Whoosh, 0.5f}));
    // Just after the chest opens at 0.4 + 0.75 = 1.15 s and before the first card leaves, so no
    // pick can be in the list yet.
    RunTo(rig, 1.16f);
    EXPECT_TRUE(Running(rig).opened);
    EXPECT_THAT(rig.Sfx().Played,
                ElementsAre(Sfx{Sound::Whoosh, 0.5f}, Sfx{Sound::Firework, 0.8f}, Sfx{Sound::Sparkle, 0.6f}));
    // Well past the end for three cards, 2.30 s, so all of them have landed and no further sound
    // is due.
    RunTo(rig, 3);
    EXPECT_THAT(rig.Sfx().Played,
                ElementsAre(Sfx{Sound::Whoosh, 0.5f}, Sfx{Sound::Firework, 0.8f}, Sfx{Sound::Sparkle, 0.6f},
                            Sfx{Sound::Pick, 0.35f}, Sfx{Sound::Pick, 0.35f}, Sfx{Sound::Pick, 0.35f}));
    const auto& r = Running(rig);
    for (const auto& f : r.flyers) {
        EXPECT_TRUE(f.landed);
        EXPECT_NEAR(f.el->Style().TranslateX.Value, 0, 1e-3f);
        EXPECT_NEAR(f.el->Style().Scale.x, 1, 1e-5f);
    }
}

TEST(HomeReveal, ATapDuringTheShakeLandsEverythingSilentlyAndASecondCloses) {
    HomeRig rig;
    rig.Sfx().Played.clear();
    Access::ShowLoot(rig.Home(), LootOf(Known(4)));
    // In the middle of the shake: the chest is still closed and no card has left, so the tap has
    // everything left to skip.
    RunTo(rig, 0.8f);
    Engine::Ui::Element& layer = *Running(rig).layer;
    ASSERT_TRUE(rig.Tap(layer));
    rig.Frame();
    const auto& r = Running(rig);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.ok->Hidden());
    for (const auto& f : r.flyers) EXPECT_TRUE(f.landed);
    // The skip marks the chest as opened and the cards as landed without their sounds. The second
    // look after another second shows that they are not merely late.
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(Sfx{Sound::Whoosh, 0.5f}));
    rig.Frames(1);
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(Sfx{Sound::Whoosh, 0.5f}));

    ASSERT_TRUE(rig.Tap(layer));
    // The popup must be left as it was found: hidden, empty and with its usual veil, or the next
    // thing shown in it would inherit traces of the reveal.
    EXPECT_EQ(Access::RevealOf(rig.Home()), nullptr);
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    EXPECT_EQ(Access::Popup(rig.Home()).ChildCount(), 0u);
    EXPECT_EQ(Access::Popup(rig.Home()).Style().BackgroundColor, Arena::Home::PopupVeil);
}

TEST(HomeReveal, NiceClosesAFinishedReveal) {
    HomeRig rig;
    Access::ShowLoot(rig.Home(), LootOf(Known(1)));
    RunTo(rig, 3);
    ASSERT_TRUE(rig.Tap(*rig.Find("reveal-nice")));
    EXPECT_EQ(Access::RevealOf(rig.Home()), nullptr);
    EXPECT_EQ(Access::Popup(rig.Home()).Style().BackgroundColor, Arena::Home::PopupVeil);
}

TEST(HomeReveal, CoinsCountUpInGroupsAndNoCoinsReadZeroThroughout) {
    const struct {
        int64_t coins;
        std::string final;
    } cases[] = {{0, "+0 coins"}, {120, "+120 coins"}, {1234567, "+1,234,567 coins"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        HomeRig rig;
        Access::ShowLoot(rig.Home(), LootOf({}, c.coins));
        const auto& r = Running(rig);
        std::vector<std::string> seen{r.coinsText->Text()};
        // Whether the reveal still exists is asked first, since r may not be read once it is gone.
        // Without cards it ends at 2.05 s, so 2.2 s covers the whole count.
        while (Access::RevealOf(rig.Home()) && r.t < 2.2f) {
            rig.Frame();
            if (seen.back() != r.coinsText->Text()) seen.push_back(r.coinsText->Text());
        }
        EXPECT_EQ(seen.front(), "+0 coins");
        EXPECT_EQ(seen.back(), c.final);
        if (c.coins == 0) {
            // Texts are stored only when they change, so one entry means that "+0 coins" stood
            // there throughout.
            EXPECT_EQ(seen.size(), 1u);
        }
        if (c.coins > 1000) {
            // Many different texts prove a gradual count and not a jump to the sum.
            EXPECT_GT(seen.size(), 10u);
        }
    }
}

TEST(HomeReveal, ABadgeStaysUnseenUntilItsCardHasLanded) {
    HomeRig rig;
    Access::ShowLoot(rig.Home(), LootOf(Known(3)));
    const auto& r = Running(rig);
    const Access::Flyer& third = r.flyers[2];
    ASSERT_NE(third.badge, nullptr);
    // The badge grows only after the flight: still nothing at 0.41 s after the card's start,
    // visibly there at 0.5 s and at full size by 0.8 s.
    RunTo(rig, third.start + 0.41f);
    EXPECT_EQ(third.badge->Style().Scale.x, 0);
    RunTo(rig, third.start + 0.5f);
    EXPECT_GT(third.badge->Style().Scale.x, 0.2f);
    RunTo(rig, third.start + 0.8f);
    EXPECT_NEAR(third.badge->Style().Scale.x, 1, 1e-5f);
}

TEST(HomeReveal, TheBurstFlashesAndSpraysMotesFromTheChestsMouth) {
    HomeRig rig;
    Access::ShowLoot(rig.Home(), LootOf({}));
    RunTo(rig, 1.16f);
    const auto& r = Running(rig);
    EXPECT_TRUE(r.opened);
    EXPECT_GT(r.flash->Style().Opacity, 0.8f);
    ASSERT_EQ(r.sparks.size(), 28u);
    for (const auto& m : r.sparks) {
        // Panel y grows downwards, so a negative speed with positive gravity sends the motes up
        // first and then lets them fall.
        EXPECT_EQ(m.gravity, 1400);
        EXPECT_LT(m.vel.y, 0) << "upward";
    }
    RunTo(rig, 1.6f);
    EXPECT_EQ(r.flash->Style().Opacity, 0);
}

} // namespace
} // namespace Quildor::Testing
