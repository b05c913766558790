/*
 * Drives the Cards tab of the home screens against scripted service replies and reads the result
 * back from the element tree. A test builds a profile as JSON, CardsTab makes it the standing
 * reply, fetches it and lays the tab out, and the helpers then find rows, tiles, hint and plate by
 * element name. Taps change the selection, which lives in the screens and carries over from tap to
 * tap. A tap that sends something needs a Pump before its reply shows, and the requests recorded
 * by the service tell what was sent.
 */
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "sim/Cards.h"
#include "tests/support/HomeProfiles.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Engine::Color;
using Engine::Ui::Element;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view Decks = "POST /api/deck";
// The order matters: the swap test expects the same order in the request body, with one id
// replaced.
const std::vector<std::string> Deck{"kappa", "oni",    "tanuki",      "kitsune",
                                    "tengu", "hanabi", "taiko-tower", "yuki-onna"};

HttpReply Json(std::string body, int status = 200) {
    return HttpReply{status, std::move(body), "application/json", 0};
}

// Every card of a deck, owned at level 2 with one copy of two.
std::vector<HomeCard> Owned(const std::vector<std::string>& ids) {
    std::vector<HomeCard> out;
    // The positional fields are id, owned, copies and level. Longer lists in the tests go on with
    // the copies needed for the next level, the upgrade's coins and the online matches that unlock
    // the card.
    for (const auto& id : ids) out.push_back({id, true, 1, 2});
    return out;
}

// The Cards tab drawn from this profile (also the reply to every later profile request).
void CardsTab(HomeRig& rig, const std::string& profile) {
    rig.Meta().Service().Reply("GET /api/profile", Json(profile));
    // A deck change is answered with the unchanged profile, so after a swap the tab is back on the
    // old deck and a test can go on tapping the same tiles.
    rig.Meta().Service().Reply("POST /api/deck", Json(profile));
    rig.Meta().Api().Refresh();
    // The profile has to arrive before the tab is shown and laid out, since the tiles are made
    // from it.
    rig.Pump();
    Access::ShowTab(rig.Home(), 1);
    rig.Layout();
}

// The card ids of a row's tiles, in order.
std::vector<std::string> Tiles(HomeRig& rig, std::string_view row) {
    std::vector<std::string> out;
    Element* r = rig.Find(row);
    if (!r) return out;
    // Cuts off the prefix "tile-", five characters, that Tile puts in front: "tile-kappa" gives
    // "kappa". A row that is missing gives the same empty list as a row without tiles.
    for (const auto& child : r->Children()) out.push_back(child->Name.substr(5));
    return out;
}

// Throws instead of returning null, so a missing tile fails the running test with the card's id in
// the message and callers can use the reference unchecked.
Element& Tile(HomeRig& rig, const std::string& id) {
    Element* t = rig.Find("tile-" + id);
    if (!t) throw std::runtime_error("no tile for " + id);
    return *t;
}

// The cast is unchecked: whatever carries the name cards-hint has to be a Label. No hint on screen
// reads as an empty string.
std::string Hint(HomeRig& rig) {
    return rig.Find("cards-hint") ? static_cast<Engine::Ui::Label*>(rig.Find("cards-hint"))->Text() : "";
}

// An empty list stands for no plate, which is how the tests check that no card is described.
std::vector<std::string> Plate(HomeRig& rig) {
    Element* plate = rig.Find("card-plate");
    return plate ? rig.Texts(*plate) : std::vector<std::string>{};
}

// A card of the table with its kind, layer, targets, spawn and count set.
Sim::CardDef Def(Sim::CardKind kind, Sim::Layer layer, Sim::Targets targets, std::string spawns = "",
                 int count = 1) {
    Sim::CardDef d;
    d.Kind = kind;
    d.Count = count;
    // A spell leaves without unit stats, so the layer and targets passed for it are dropped. Its
    // count is already set, which lets a case show that a spell with count 3 still gets no "Comes
    // as".
    if (kind == Sim::CardKind::Spell) return d;
    Sim::UnitStats s;
    s.Layer = layer;
    s.Targets = targets;
    s.Spawns = std::move(spawns);
    d.Unit = s;
    return d;
}

// The cases fix which fact wins. A spawned unit's name replaces the line about what is hit, and
// buildings-only wins over air when both flags are set. The count is told from 2 upwards and not
// for spells, and ids become names by a capital first letter and a space for the hyphen, as in
// "kasa-obake" to "Kasa obake".
TEST(HomeCards, EachCardIsDescribedByItsKindWhatItHitsAndHowManyComeAtOnce) {
    using K = Sim::CardKind;
    using L = Sim::Layer;
    using T = Sim::Targets;
    const struct {
        Sim::CardDef def;
        std::string text;
    } cases[] = {
        {Def(K::Spell, L::Ground, T::None), "Spell. Hits ground and air."},
        {Def(K::Spell, L::Ground, T::None, "", 3), "Spell. Hits ground and air."},
        {Def(K::Unit, L::Ground, T::Ground), "Hits ground only."},
        {Def(K::Unit, L::Ground, T::Ground, "", 3), "Hits ground only. Comes as 3."},
        {Def(K::Unit, L::Ground, T::Air), "Hits ground and air."},
        {Def(K::Unit, L::Air, T::GroundAndAir), "Flies. Hits ground and air."},
        {Def(K::Unit, L::Air, T::BuildingsOnly), "Flies. Hits buildings only."},
        {Def(K::Unit, L::Ground, T::BuildingsOnly | T::Air), "Hits buildings only."},
        {Def(K::Unit, L::Ground, T::Ground, "kasa-obake", 2), "Sends out Kasa obake. Comes as 2."},
        {Def(K::Building, L::Ground, T::GroundAndAir), "Building. Hits ground and air."},
        {Def(K::Building, L::Ground, T::None, "bake-zori"), "Building. Sends out Bake zori."},
        {Def(K::Building, L::Ground, T::None), "Building. Hits ground only."},
    };
    for (const auto& c : cases) EXPECT_EQ(Access::CardText(c.def), c.text);
    // And from the card table.
    EXPECT_EQ(Access::CardText(Sim::Cards::ById("bake-zori")), "Hits ground only. Comes as 8.");
    EXPECT_EQ(Access::CardText(Sim::Cards::ById("yatai")), "Building. Sends out Bake zori.");
}

TEST(HomeCards, ATilesBarCountsTheCopiesBeyondTheFirstTowardTheNextLevel) {
    // The fill is the copies less one, over the copies needed, held between 0 and 100 per cent.
    // Kitsune has 2 of 4, so (2 - 1) / 4 gives 25; tengu has 9 of 4, so 200 is cut to 100;
    // bakeneko has none, so the negative result becomes 0. Zero copies needed marks the top level,
    // which has no bar.
    const struct {
        HomeCard card;
        const char* level;
        bool bar;
        float fill; // per cent
        Color colour;
    } cases[] = {
        {{"kappa", true, 1, 3, 2}, "Lv 3", true, 0, {1, 0.75f, 0.35f, 1}},    // empty amber
        {{"oni", true, 3, 4, 2}, "Lv 4", true, 100, {0.45f, 0.95f, 0.5f, 1}}, // full green
        {{"kitsune", true, 2, 2, 4}, "Lv 2", true, 25, {1, 0.75f, 0.35f, 1}}, // a quarter
        {{"kasa-obake", true, 2, 2, 2},
         "Lv 2",
         true,
         50,
         {1, 0.75f, 0.35f, 1}}, // as many as needed, less the first
        {{"tengu", true, 9, 5, 4}, "Lv 5", true, 100, {0.45f, 0.95f, 0.5f, 1}}, // more than enough
        {{"bakeneko", true, 0, 1, 2}, "Lv 1", true, 0, {1, 0.75f, 0.35f, 1}},   // none at all
        {{"tanuki", true, 6, 9, 0}, "Lv 9", false, 0, {}},                      // top level
        {{"nue", false, 0, 0, 2}, "?", false, 0, {}},                           // not owned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.id);
        HomeRig rig;
        CardsTab(rig, HomeProfiles::WithCards({}, {c.card}));
        Element& tile = Tile(rig, c.card.id);
        EXPECT_EQ(static_cast<Engine::Ui::Label*>(tile.Find("tile-level"))->Text(), c.level);
        Element* bar = tile.Find("tile-bar");
        // Checks presence against the table first, so the lines below run only with a real bar. An
        // ASSERT in a test body ends the whole test, so the later cases are skipped too.
        ASSERT_EQ(bar != nullptr, c.bar);
        if (!bar) continue;
        EXPECT_FALSE(bar->Picking());
        const auto& fill = bar->Find("tile-fill")->Style();
        EXPECT_EQ(fill.Width.Unit, Engine::Ui::LengthUnit::Percent);
        EXPECT_FLOAT_EQ(fill.Width.Value, c.fill);
        EXPECT_EQ(fill.BackgroundColor, c.colour);
    }
}

TEST(HomeCards, TheDetailPlateTellsLevelCopiesUpgradeOrHowToFindTheCard) {
    const Color grey{0.5f, 0.5f, 0.55f, 1}, green{0.45f, 0.95f, 0.5f, 1};
    // Green takes both enough spare copies and enough coins. Oni holds 3 copies, 2 of them spare,
    // and needs 2: with 2,000 coins against 1,500 the button is green, with 1,499 it is grey.
    // Kappa has the coins but no spare copy, so it is grey. The plate itself tells the full number
    // of copies, the first one included. A card not owned names its unlock only when the last
    // field is above 0.
    const struct {
        HomeCard card;
        int64_t coins;
        std::vector<std::string> plate;
        std::optional<Color> button; // the upgrade button's colour, when there is one
    } cases[] = {
        {{"kappa", true, 1, 3, 2, 100},
         500,
         {"Kappa  ·  Common  ·  Unit  ·  cost 3", "Hits ground and air.", "Level 3  ·  1 copy",
          "Upgrade: 2 copies + 100 coins"},
         grey},
        {{"oni", true, 3, 4, 2, 1500},
         2000,
         {"Oni  ·  Rare  ·  Unit  ·  cost 5", "Hits ground only.", "Level 4  ·  3 copies",
          "Upgrade: 2 copies + 1,500 coins"},
         green},
        {{"oni", true, 3, 4, 2, 1500},
         1499,
         {"Oni  ·  Rare  ·  Unit  ·  cost 5", "Hits ground only.", "Level 4  ·  3 copies",
          "Upgrade: 2 copies + 1,500 coins"},
         grey},
        {{"taiko-tower", true, 2, 9, 0},
         500,
         {"Taiko  ·  Common  ·  Building  ·  cost 4", "Building. Hits ground only.", "Level 9  ·  2 copies",
          "Top level"},
         std::nullopt},
        {{"hanabi", false, 0, 0, 2, 100, 0},
         500,
         {"Hanabi  ·  Common  ·  Spell  ·  cost 2", "Spell. Hits ground and air.", "Not found yet."},
         std::nullopt},
        {{"yuki-onna", false, 0, 0, 2, 100, 20},
         500,
         {"Yuki onna  ·  Legendary  ·  Unit  ·  cost 4", "Hits ground and air.",
          "Rideziru Ziri: unlocks after 20 online matches. You have played 5."},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.id);
        HomeRig rig;
        CardsTab(rig, HomeProfiles::WithCards({}, {c.card}, c.coins));
        // Nothing is selected on a fresh rig, so the plate read below can only come from the tap.
        EXPECT_THAT(Plate(rig), IsEmpty());
        ASSERT_TRUE(rig.Tap(Tile(rig, c.card.id)));
        EXPECT_EQ(Plate(rig), c.plate);
        Element* button = rig.Find("card-upgrade");
        // Button and expected colour have to be present or absent together, which makes the
        // dereference of the optional below valid.
        ASSERT_EQ(button != nullptr, c.button.has_value());
        if (button) {
            EXPECT_EQ(button->Style().BackgroundColor, *c.button);
        }
    }
}

// Kappa's single copy falls short of the 2 needed, so the button is grey in all three cases, and
// the request has to go out all the same. The toast takes its level from the reply, so a reply
// without the card has nothing to announce.
TEST(HomeCards, AnUpgradeAsksEvenWhenGreyedAndToastsTheNewLevelWhenTheCardIsStillThere) {
    const HomeCard kappa{"kappa", true, 1, 3, 2, 100};
    HomeCard upgraded = kappa;
    upgraded.level = 4;
    const struct {
        const char* what;
        HttpReply reply;
        // The word "error" is a marker and not a text: it makes the loop compare with the client's
        // own error message.
        std::string toast; // empty: none
    } cases[] = {
        {"upgraded", Json(HomeProfiles::WithCards({}, {upgraded})), "Kappa is now level 4"},
        {"a reply without the card", Json(HomeProfiles::WithCards({}, {{"oni"}})), ""},
        {"refused", Json(R"({"error":"not enough copies"})", 409), "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeRig rig;
        CardsTab(rig, HomeProfiles::WithCards({}, {kappa}));
        // Matches any card id, so the check on Target below is what proves that kappa was the one
        // asked for.
        rig.Meta().Service().ReplyOnce("POST /api/cards/*/upgrade", c.reply);
        ASSERT_TRUE(rig.Tap(Tile(rig, "kappa")));
        ASSERT_TRUE(rig.Tap(*rig.Find("card-upgrade")));
        rig.Pump();
        const auto asked = rig.Meta().Service().RequestsTo("POST /api/cards/*/upgrade");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Target, "/api/cards/kappa/upgrade");
        if (c.toast.empty()) {
            EXPECT_EQ(Access::ToastLeft(rig.Home()), 0);
        } else if (c.toast == "error") {
            // If the client recorded no error, the fallback text makes the comparison fail
            // readably instead of dereferencing an empty optional.
            EXPECT_EQ(Access::Toast(rig.Home()).Text(), rig.Meta().Api().Error().value_or("no error"));
        } else {
            EXPECT_EQ(Access::Toast(rig.Home()).Text(), c.toast);
        }
    }
}

// The rows are one continuous session: each tap starts from the selection the row before left, so
// they can't be reordered or run alone. Bake-zori is the one card outside the deck, and selecting
// it is what turns the hint to the swap text.
TEST(HomeCards, TapsSelectMoveAndClearAndTwoDeckCardsNeverSwap) {
    HomeRig rig;
    std::vector<HomeCard> cards = Owned(Deck);
    cards.push_back({"bake-zori", true, 2, 1});
    CardsTab(rig, HomeProfiles::WithCards(Deck, cards));
    const std::string pick = "Tap a card in your collection, then a deck card to swap";
    const std::string swap = "Now tap a deck card to swap it out";
    const struct {
        const char* tap;
        std::optional<std::string> selected;
        std::string hint;
    } taps[] = {
        {"kappa", "kappa", pick},    // a deck card with nothing selected: selected
        {"oni", "oni", pick},        // another deck card: the selection moves
        {"oni", std::nullopt, pick}, // again: cleared
        {"bake-zori", "bake-zori", swap},
        {"bake-zori", std::nullopt, pick},
        {"tengu", "tengu", pick},
        {"bake-zori", "bake-zori", swap}, // from a deck card to a collection card
        {"bake-zori", std::nullopt, pick},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.tap);
        ASSERT_TRUE(rig.Tap(Tile(rig, t.tap)));
        EXPECT_EQ(Access::Selected(rig.Home()), t.selected);
        EXPECT_EQ(Hint(rig), t.hint);
        // The selected tile glows a little bigger and higher; the plate shows under the deck.
        const auto& style = Tile(rig, t.tap).Style();
        // In this table a selected card is the one just tapped, so the tapped tile's style is
        // enough to tell whether the selection came or went.
        EXPECT_EQ(style.Scale.x, t.selected ? 1.06f : 1.0f);
        EXPECT_EQ(style.TranslateY.Value, t.selected ? -12.0f : 0.0f);
        EXPECT_EQ(rig.Find("card-plate") != nullptr, t.selected.has_value());
    }
    // A swap needs a collection card selected first and a deck card tapped second. Deck to deck
    // and deck to collection both just move the selection, so no deck may have been sent.
    EXPECT_TRUE(rig.Meta().Service().RequestsTo(Decks).empty());
}

TEST(HomeCards, ASwapSendsTheDeckInOrderAndClearsTheSelectionOrIsRefusedForACardNotOwned) {
    HomeRig rig;
    std::vector<HomeCard> cards = Owned(Deck);
    cards.push_back({"bake-zori", true, 2, 1});
    cards.push_back({"nurikabe", false, 0, 0, 2, 100, 0});
    CardsTab(rig, HomeProfiles::WithCards(Deck, cards));

    // Not owned: refused here, the selection stays, nothing is sent.
    ASSERT_TRUE(rig.Tap(Tile(rig, "nurikabe")));
    // Selecting a card that isn't owned is allowed; the refusal comes with this second tap, on the
    // deck card.
    ASSERT_TRUE(rig.Tap(Tile(rig, "tanuki")));
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Find this card in chests first");
    EXPECT_EQ(Access::Selected(rig.Home()), "nurikabe");
    // Gives a wrongly sent request the chance to go through before the list is found empty.
    rig.Pump();
    EXPECT_TRUE(rig.Meta().Service().RequestsTo(Decks).empty());

    // Owned: the new deck goes out with the card in the deck card's place, nothing selected.
    ASSERT_TRUE(rig.Tap(Tile(rig, "bake-zori")));
    ASSERT_TRUE(rig.Tap(Tile(rig, "tanuki")));
    // Checked before the Pump: the selection is cleared when the deck is sent, not when the reply
    // comes. That is why it is also empty after the refused swap at the end.
    EXPECT_EQ(Access::Selected(rig.Home()), std::nullopt);
    rig.Pump();
    const auto sent = rig.Meta().Service().RequestsTo(Decks);
    ASSERT_EQ(sent.size(), 1u);
    // Tanuki stood third, so bake-zori takes the third place and the other seven ids keep theirs.
    EXPECT_EQ(
        sent[0].Body,
        R"({"cards":["kappa","oni","bake-zori","kitsune","tengu","hanabi","taiko-tower","yuki-onna"]})");

    // A refused deck toasts the client's text.
    rig.Meta().Service().ReplyOnce("POST /api/deck", Json(R"({"error":"no"})", 400));
    ASSERT_TRUE(rig.Tap(Tile(rig, "bake-zori")));
    ASSERT_TRUE(rig.Tap(Tile(rig, "oni")));
    rig.Pump();
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), rig.Meta().Api().Error().value_or("no error"));
    EXPECT_EQ(Access::Selected(rig.Home()), std::nullopt);
}

TEST(HomeCards, TheCollectionListsOwnedCardsFirstThenByRarityThenByCostKeepingTheRepliesOrder) {
    HomeRig rig;
    // The reply is shuffled on purpose across owned state, rarity and cost, so no part of the
    // expected order comes for free. Ten of the 13 cards are owned: nine in the collection and
    // tengu, which sits in the deck and therefore not in the collection. Those ten are the live
    // faces counted at the end.
    const std::vector<HomeCard> cards{
        {"uchiage"},   {"hanabi", false},   {"kasa-obake"}, {"kappa"},    {"bake-zori"}, {"kamaitachi"},
        {"oni"},       {"nurikabe", false}, {"tanuki"},     {"bakeneko"}, {"tengu"},     {"hitodama", false},
        {"yuki-onna"},
    };
    CardsTab(rig, HomeProfiles::WithCards({"tengu"}, cards));
    EXPECT_THAT(Tiles(rig, "deck"), ElementsAre("tengu"));
    EXPECT_THAT(Tiles(rig, "collection"),
                ElementsAre("bake-zori", "kappa", "kamaitachi",
                            "kasa-obake",                       // common, by cost; kappa came first
                            "bakeneko", "tanuki", "oni",        // rare
                            "uchiage",                          // epic
                            "yuki-onna",                        // legendary
                            "hanabi", "hitodama", "nurikabe")); // then the cards not owned
    // The owned faces animate with the screens.
    EXPECT_EQ(Access::LiveCards(rig.Home()), 10u);
}

// An id can be unknown in two ways, by having no card in the profile or no entry in the card
// table, and either way the rest of the tab still has to be drawn.
TEST(HomeCards, IdsTheCardTableLacksGetNoTileNoPlateAndNoPlace) {
    // The standing profile names no card of this build's table: the tab is drawn whole.
    {
        HomeRig rig;
        Access::ShowTab(rig.Home(), 1);
        rig.Layout();
        EXPECT_THAT(Tiles(rig, "deck"), IsEmpty());
        EXPECT_THAT(Tiles(rig, "collection"), IsEmpty());
        EXPECT_NE(rig.Label("Collection"), nullptr);
        EXPECT_NE(rig.Label("Card levels show your progress. Matches are played at equal levels."), nullptr);
    }
    HomeRig rig;
    CardsTab(rig, HomeProfiles::WithCards({"kappa", "fox-fire", "oni-brute", "oni"},
                                          {{"kappa"}, {"fox-fire"}, {"oni"}, {"moon-rabbit"}, {"nue"}}));
    // A deck id without a card of the collection, or one the table lacks, leaves a gap.
    EXPECT_THAT(Tiles(rig, "deck"), ElementsAre("kappa", "oni"));
    // Kappa and oni are in the deck, and fox-fire and moon-rabbit get no tile although the profile
    // lists them, so nue is left alone.
    EXPECT_THAT(Tiles(rig, "collection"), ElementsAre("nue"));

    // A selected card that the next profile no longer holds has no plate.
    ASSERT_TRUE(rig.Tap(Tile(rig, "nue")));
    ASSERT_NE(rig.Find("card-plate"), nullptr);
    // Replaces the standing profile for one fetch, so this refresh drops nue while it is selected.
    rig.Meta().Service().ReplyOnce("GET /api/profile",
                                   Json(HomeProfiles::WithCards({"kappa"}, {{"kappa"}, {"fox-fire"}})));
    rig.Meta().Api().Refresh();
    rig.Pump();
    // The selected id outlives its card. Code that reads the selection has to look the card up
    // again and cope with finding none, as the plate does here by staying away.
    EXPECT_EQ(Access::Selected(rig.Home()), "nue");
    EXPECT_EQ(rig.Find("card-plate"), nullptr);
    EXPECT_THAT(Tiles(rig, "deck"), ElementsAre("kappa"));
}

} // namespace
} // namespace Quildor::Testing
