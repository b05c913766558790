/*
 * Checks the wardrobe page of the home screen: fetching it, trying items on the stage, then
 * wearing, placing or buying them. Small builders make items and a wardrobe, Open serves that
 * wardrobe and leaves the page on a shelf with the recorded requests and sounds cleared, and the
 * tests then tap tiles by name and read the labels, the requests and the sounds. The service is a
 * script that answers equips and purchases with the same unchanged wardrobe, so what a test sees
 * after an action comes from the page, not from new data. The wording and ordering rules are also
 * checked directly through the access helper, without a page.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/video/VideoPlayer.h"
#include "meta/MetaApi.h"
#include "sound/Sound.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::CosmeticView;
using Arena::LookView;
using Arena::WardrobeView;
using Engine::Ui::Element;
using Engine::Ui::Label;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Sfx = std::pair<int, float>;

// An item as the shop would list it: its art ready, not owned and without a price. The tests
// change only the fields that matter to them.
CosmeticView Item(std::string id, std::string kind, std::string name) {
    CosmeticView c;
    c.id = std::move(id);
    c.kind = std::move(kind);
    c.name = std::move(name);
    c.source = "shop";
    c.ready = true;
    return c;
}

// Takes the item by value and returns the copy, so the builders can be nested and one base item
// can appear both owned and not owned in a table.
CosmeticView Owned(CosmeticView c, bool worn = false) {
    c.owned = true;
    c.worn = worn;
    return c;
}

// Zero means the item isn't sold for that currency. When both prices are set, the page shows the
// gems.
CosmeticView Priced(CosmeticView c, int64_t gems, int64_t coins) {
    c.priceGems = gems;
    c.priceCoins = coins;
    return c;
}

// Kitsune stands on the hall, and two emotes fill the first two places of the wheel, leaving the
// last two free.
LookView Look(std::vector<std::string> emotes = {"emote-nice", "emote-oops"}) {
    LookView l;
    l.captain = "kitsune";
    l.emotes = std::move(emotes);
    return l;
}

// The balances of 500 coins and 40 gems decide which prices are too dear. Without a captains list
// the page falls back to Kitsune, Oni and Tanuki.
WardrobeView Closet(std::vector<CosmeticView> items, LookView look = Look(),
                    std::optional<std::vector<std::string>> captains = std::nullopt) {
    WardrobeView w;
    w.look = std::move(look);
    w.captains = std::move(captains);
    w.items = std::move(items);
    w.coins = 500;
    w.gems = 40;
    return w;
}

// The service's wardrobe; without captains the key is left out, as the service leaves it out.
std::string WardrobeJson(const WardrobeView& w) {
    auto json = Arena::MetaJson::WriteValue(w);
    if (!w.captains) json.erase("captains");
    return json.dump();
}

// Equips and purchases answer with both the wardrobe and the profile, since a purchase changes the
// balances as well as the items.
std::string Changed(const WardrobeView& w) {
    return R"({"wardrobe":)" + WardrobeJson(w) + R"(,"profile":)" + MetaService::DefaultProfile() + "}";
}

// The wardrobe page open on a shelf with this wardrobe fetched; equips and purchases answer with it.
void Open(HomeRig& rig, const WardrobeView& w, const std::string& shelf = "captain") {
    auto& service = rig.Meta().Service();
    // Standing replies, so a test may equip or buy as often as it likes. They must be in place
    // before the page opens, as opening it sends the fetch. The answer to a purchase still lists
    // the item as not owned.
    service.Reply("GET /api/wardrobe", HomeReplies::Ok(WardrobeJson(w)));
    service.Reply("POST /api/wardrobe/equip", HomeReplies::Ok(Changed(w)));
    service.Reply("POST /api/wardrobe/buy", HomeReplies::Ok(Changed(w)));
    Access::OpenWardrobe(rig.Home());
    rig.Pump();
    // The page opens on the captain shelf, so only another one needs a tap.
    if (shelf != "captain") {
        rig.Tap(*rig.Find("shelf-" + shelf));
        rig.Layout();
    }
    // Forgets the fetch and the sounds made on the way here, so the tests can compare the complete
    // lists of what their own taps caused.
    rig.Meta().Service().ClearRequests();
    rig.Sfx().Played.clear();
}

// A missing element and one that isn't a label both read as empty text, so a test that needs to
// know an element is absent asks Find instead.
std::string Text(HomeRig& rig, std::string_view name) {
    auto* l = dynamic_cast<Label*>(rig.Find(name));
    return l ? l->Text() : "";
}

// The item tiles of the page, in order, by their names.
std::vector<std::string> Tiles(HomeRig& rig, std::string_view row = "item-grid") {
    // A row that isn't on the page gives an empty list. Every child of the row must hold an
    // item-name label, as its text is read without a check.
    std::vector<std::string> out;
    Element* grid = rig.Find(row);
    if (!grid) return out;
    for (const auto& tile : grid->Children()) out.push_back(tile->Find<Label>("item-name")->Text());
    return out;
}

// Looks in the shelf first and then among the keepsakes, and returns the first tile with that name
// or null. The page owns the tile and may build it anew after a tap, so callers look it up again
// each time instead of keeping the pointer.
Element* Tile(HomeRig& rig, std::string_view name) {
    for (std::string_view row : {"item-grid", "keepsakes"}) {
        Element* grid = rig.Find(row);
        if (!grid) continue;
        for (const auto& tile : grid->Children())
            if (tile->Find<Label>("item-name")->Text() == name) return tile.get();
    }
    return nullptr;
}

// The tab switches at once and shows a waiting line until the answer comes.
TEST(HomeWardrobe, ThePageWaitsForTheWardrobeThenShowsTheStageUnlessItWasLeft) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left for the Cards tab" : "stayed");
        HomeRig rig;
        // The delay keeps the answer out while the waiting page is checked and, in the second
        // round, while the player moves to another tab.
        rig.Meta().Service().Reply("GET /api/wardrobe",
                                   {200, WardrobeJson(Closet({})), "application/json", 150});
        Access::OpenWardrobe(rig.Home());
        EXPECT_EQ(Access::Tab(rig.Home()), Arena::Home::WardrobeTab);
        EXPECT_NE(rig.Label("Opening the wardrobe…"), nullptr);
        EXPECT_EQ(rig.Find("stage"), nullptr);
        if (leave) Access::ShowTab(rig.Home(), 1);
        rig.Pump();
        // A late answer may fill the page only if it's still the one on show; otherwise the stage
        // would appear over the tab the player went to.
        EXPECT_EQ(rig.Find("stage") != nullptr, !leave);
        EXPECT_EQ(Access::Tab(rig.Home()), leave ? 1 : Arena::Home::WardrobeTab);
    }
    HomeRig rig;
    // A failed fetch leaves the waiting line in place and tells the error in a toast.
    rig.Meta().Service().Reply("GET /api/wardrobe", HomeReplies::Failed());
    Access::OpenWardrobe(rig.Home());
    rig.Pump();
    EXPECT_NE(rig.Label("Opening the wardrobe…"), nullptr);
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
}

TEST(HomeWardrobe, ATriedCostumePutsItsCaptainOnTheStage) {
    HomeRig::Options o;
    // The figure is recognised by its sprite's name, so this rig needs the art loaded; the sprite
    // pointer is read without a check.
    o.Art = true;
    HomeRig rig(o);
    CosmeticView costume = Item("costume-oni-festival", "costume", "Festival oni");
    // The target ties a costume to its captain, and it's what puts oni on the stage although
    // kitsune is worn.
    costume.target = "oni";
    Open(rig, Closet({costume}));
    auto figure = [&] { return rig.Find("stage-captain")->Style().BackgroundImage.Sprite->Name(); };
    EXPECT_EQ(figure(), "hud-captain-kitsune");
    EXPECT_EQ(Text(rig, "try-on-name"), "Kitsune on your hall");
    EXPECT_EQ(Text(rig, "try-on-status"), "Tap anything below to try it on");
    // The captain shelf lists the costumes after the captains.
    EXPECT_THAT(Tiles(rig), ElementsAre("Kitsune", "Oni", "Tanuki", "Festival oni"));
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Festival oni")));
    EXPECT_EQ(Access::Trying(rig.Home()), "costume-oni-festival");
    EXPECT_EQ(figure(), "hud-captain-oni");
    EXPECT_EQ(Text(rig, "try-on-name"), "Festival oni");
    // Trying it again takes it off the stage.
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Festival oni")));
    EXPECT_EQ(Access::Trying(rig.Home()), std::nullopt);
    EXPECT_EQ(figure(), "hud-captain-kitsune");
    // Trying something on is local to the page; the service hears nothing until an item is worn or
    // bought.
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());
}

TEST(HomeWardrobe, StandingACaptainOnTheHallStoresItRestartsTheVideoAndEquipsIt) {
    HomeRig rig;
    Open(rig, Closet({}));
    // Kitsune already stands on the hall, so trying it gives a status but no button. The button's
    // absence is checked with Find, because Text would read as empty either way.
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Kitsune")));
    EXPECT_EQ(Text(rig, "try-on-status"), "On your hall");
    EXPECT_EQ(rig.Find("try-on-action"), nullptr);

    ASSERT_TRUE(rig.Tap(*Tile(rig, "Tanuki")));
    EXPECT_EQ(Text(rig, "try-on-name"), "Tanuki");
    EXPECT_EQ(Text(rig, "try-on-status"), "Free to choose");
    ASSERT_EQ(Text(rig, "try-on-action"), "Stand on my hall");
    ASSERT_TRUE(rig.Tap(*rig.Find("try-on-action")));
    // Checked before Pump: the choice is stored on the device and the loop video changed without
    // waiting for the service's answer.
    EXPECT_EQ(rig.Meta().Settings().GetString("captain", ""), "tanuki");
    EXPECT_EQ(Access::Captain(rig.Home()), "tanuki");
    ASSERT_NE(Access::LoopPlayer(rig.Home()), nullptr);
    EXPECT_EQ(Access::LoopPlayer(rig.Home())->Source(), "home-loop-tanuki.mp4");
    rig.Pump();
    const auto equips = rig.Meta().Service().RequestsTo("POST /api/wardrobe/equip");
    ASSERT_EQ(equips.size(), 1u);
    // The same request serves every kind of item. A captain uses neither a card nor a place on the
    // wheel, so these go out as empty and 0.
    EXPECT_EQ(equips[0].Body, R"({"kind":"captain","item":"tanuki","card":"","slot":0})");
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(Sfx{Arena::Sound::Pick, 0.7f}));
}

TEST(HomeWardrobe, OnlyTheBuildsOwnCaptainsGetTilesOrCanBeWorn) {
    HomeRig rig;
    LogCapture log;
    // The service's order is kept, Oni before Kitsune, and names the build has no captain for are
    // dropped and logged. Captain names become part of asset names such as home-loop-tanuki.mp4,
    // so an unknown one would ask for art that doesn't exist.
    Open(rig, Closet({}, Look(), std::vector<std::string>{"oni", "../evil", "kitsune", "ghost"}));
    EXPECT_THAT(Tiles(rig), ElementsAre("Oni", "Kitsune"));
    EXPECT_TRUE(log.Contains("\"../evil\""));
    EXPECT_TRUE(log.Contains("\"ghost\""));

    // Calls the step behind the button directly, since ghost has no tile to tap. The check must
    // hold here too, or the name would reach the settings and the service.
    Access::WearCaptain(rig.Home(), "ghost");
    rig.Pump();
    // The fallback differs from any captain, so reading it back proves that nothing was stored.
    EXPECT_EQ(rig.Meta().Settings().GetString("captain", "none"), "none");
    EXPECT_EQ(Access::Captain(rig.Home()), "kitsune");
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());
}

TEST(HomeWardrobe, AnOwnedEmoteIsPlacedOnTheWheelWhereverThePlayerTaps) {
    HomeRig rig;
    const auto bow = Owned(Item("emote-bow", "emote", "Bow"));
    const auto wave = Priced(Item("emote-wave", "emote", "Wave"), 0, 200);
    Open(rig, Closet({bow, wave}), "emote");
    // A place on the wheel is filled when it has a child, whichever emote that is.
    auto places = [&] {
        std::vector<bool> filled;
        for (const auto& place : rig.Find("emote-wheel")->Children())
            filled.push_back(place->ChildCount() > 0);
        return filled;
    };
    // The look's two emotes take the first two of the four places, which are numbered from 0;
    // wheel-3 is therefore the last one and is sent as slot 3.
    EXPECT_THAT(places(), ElementsAre(true, true, false, false));
    EXPECT_NE(rig.Label("Your emote wheel"), nullptr);

    // Not owned: the wheel stays as it is.
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Wave")));
    // The faint border, at a quarter of full opacity, says that a tap here does nothing; the lit
    // one further down marks a place ready to take an emote.
    EXPECT_EQ(rig.Find("wheel-3")->Style().BorderColor.Top, (Engine::Color{1, 0.85f, 0.6f, 0.25f}));
    ASSERT_TRUE(rig.Tap(*rig.Find("wheel-3")));
    rig.Pump();
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());

    ASSERT_TRUE(rig.Tap(*Tile(rig, "Bow")));
    EXPECT_NE(rig.Label("Tap a place for Bow"), nullptr);
    EXPECT_EQ(rig.Find("wheel-3")->Style().BorderColor.Top, (Engine::Color{1, 0.72f, 0.4f, 0.85f}));
    EXPECT_EQ(Text(rig, "try-on-status"), "Tap a place on your wheel to put it there");
    ASSERT_TRUE(rig.Tap(*rig.Find("wheel-3")));
    rig.Pump();
    const auto equips = rig.Meta().Service().RequestsTo("POST /api/wardrobe/equip");
    ASSERT_EQ(equips.size(), 1u);
    EXPECT_EQ(equips[0].Body, R"({"kind":"emote","item":"emote-bow","card":"","slot":3})");
    EXPECT_THAT(rig.Sfx().Played, ElementsAre(Sfx{Arena::Sound::Pick, 0.7f}));
    // Placing an emote ends the trial and returns the wheel to its usual title, so that a second
    // tap on a place doesn't put it there as well.
    EXPECT_EQ(Access::Trying(rig.Home()), std::nullopt);
    EXPECT_NE(rig.Label("Your emote wheel"), nullptr);
}

TEST(HomeWardrobe, SomethingTooDearOffersGemsOrOnlyRegret) {
    // With 500 coins and 40 gems both prices are out of reach. Coins can't be bought, so that
    // sheet only closes and the page stays on tab 5; missing gems lead to the Shop on tab 3.
    const struct {
        CosmeticView item;
        std::string action, note;
        int tab;
    } cases[] = {
        {Priced(Item("hall-pagoda", "hall", "Pagoda"), 0, 1000), "Not enough coins", "You have 500 coins.",
         5},
        {Priced(Item("hall-pagoda", "hall", "Pagoda"), 300, 0), "Get gems", "You have 40 gems.", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        HomeRig rig;
        Open(rig, Closet({c.item}), "hall");
        ASSERT_TRUE(rig.Tap(*Tile(rig, "Pagoda")));
        // The button on the strip only opens the sheet. The purchase, or here the way out, hangs
        // on the sheet's own button.
        ASSERT_TRUE(rig.Tap(*rig.Find("try-on-action")));
        EXPECT_NE(rig.Label(c.action), nullptr);
        EXPECT_NE(rig.Label(c.note), nullptr);
        ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
        rig.Pump();
        EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
        EXPECT_EQ(Access::Tab(rig.Home()), c.tab);
        // Nothing is bought or worn (the Shop tab asks for its own goods).
        EXPECT_THAT(rig.Meta().Service().RequestsTo("POST /api/wardrobe/buy"), IsEmpty());
        EXPECT_THAT(rig.Meta().Service().RequestsTo("POST /api/wardrobe/equip"), IsEmpty());
    }
}

// Buying takes two taps, the strip's button and then the sheet's, so no single tap spends
// anything.
TEST(HomeWardrobe, ABoughtLanternIsWornAtOnceWhileABoughtEmoteIsAnnounced) {
    HomeRig rig;
    const auto lantern = Priced(Item("lantern-kitsunebi", "lantern", "Fox-fire lantern"), 0, 100);
    Open(rig, Closet({lantern}), "lantern");
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Fox-fire lantern")));
    EXPECT_EQ(Text(rig, "try-on-status"), "100 coins");
    ASSERT_EQ(Text(rig, "try-on-action"), "Buy · 100 coins");
    ASSERT_TRUE(rig.Tap(*rig.Find("try-on-action")));
    EXPECT_NE(rig.Label("Buy for 100 coins"), nullptr);
    EXPECT_NE(rig.Label("A fixed price. It only changes how things look, never how a match plays."), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    rig.Pump();
    std::vector<std::string> sent;
    for (const auto& r : rig.Meta().Service().Requests()) sent.push_back(r.Method + " " + r.Target);
    // The purchase must go out first, as the service can't let an unowned item be worn. The equip
    // follows by itself, without another tap.
    EXPECT_THAT(sent, ElementsAre("POST /api/wardrobe/buy", "POST /api/wardrobe/equip"));
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/wardrobe/equip").at(0).Body,
              R"({"kind":"lantern","item":"lantern-kitsunebi","card":"","slot":0})");
    // One sound for the purchase and one for the wearing, in that order.
    EXPECT_THAT(rig.Sfx().Played,
                ElementsAre(Sfx{Arena::Sound::Sparkle, 0.9f}, Sfx{Arena::Sound::Pick, 0.7f}));

    // An emote needs a place on the wheel, which only the player can choose, so buying one sends
    // no equip and says so with a toast instead of the second sound.
    HomeRig other;
    Open(other, Closet({Priced(Item("emote-bow", "emote", "Bow"), 0, 50)}), "emote");
    ASSERT_TRUE(other.Tap(*Tile(other, "Bow")));
    ASSERT_TRUE(other.Tap(*other.Find("try-on-action")));
    ASSERT_TRUE(other.Tap(*other.Find("sheet-action")));
    other.Pump();
    EXPECT_THAT(other.Meta().Service().RequestsTo("POST /api/wardrobe/equip"), IsEmpty());
    EXPECT_EQ(Access::Toast(other.Home()).Text(), "Bow is yours");
    EXPECT_THAT(other.Sfx().Played, ElementsAre(Sfx{Arena::Sound::Sparkle, 0.9f}));
}

TEST(HomeWardrobe, AShelfShowsDefaultsThenOwnedThenBuyableThenComingSoon) {
    auto soon = Item("d", "hall", "D");
    // D is the only item that is neither owned nor a default and not ready, so it alone goes to
    // the end. G and F aren't ready either, but being owned or a default counts first.
    soon.ready = false;
    auto soonOwned = Owned(Item("g", "hall", "G"));
    soonOwned.ready = false;
    auto basic = Item("b", "hall", "B");
    basic.source = "default";
    auto basicToo = Item("f", "hall", "F");
    basicToo.source = "default";
    basicToo.ready = false;
    const std::vector<CosmeticView> items{soon,
                                          Item("a", "hall", "A"),
                                          basic,
                                          Owned(Item("c", "hall", "C")),
                                          Item("e", "hall", "E"),
                                          soonOwned,
                                          basicToo};
    // Items keep the service's order within a group. From D, A, B, C, E, G, F come the defaults B
    // and F, the owned C and G, the buyable A and E, and then D.
    EXPECT_THAT(Access::ShelfOrder(items), ElementsAre("b", "f", "c", "g", "a", "e", "d"));

    HomeRig rig;
    Open(rig, Closet(items), "hall");
    EXPECT_THAT(Tiles(rig), ElementsAre("B", "F", "C", "G", "A", "E", "D"));
}

TEST(HomeWardrobe, ShelfTabsSwitchTheShelfAndForgetWhatWasTried) {
    HomeRig rig;
    Open(rig, Closet({Owned(Item("lantern-ume", "lantern", "Plum lantern"))}));
    // Puts a captain on trial without a tap. Leaving the shelf must clear it, or the strip would
    // go on offering something the new shelf doesn't show.
    Access::Try(rig.Home(), "tanuki");
    ASSERT_TRUE(rig.Tap(*rig.Find("shelf-hall")));
    EXPECT_EQ(Access::WardrobeKind(rig.Home()), "hall");
    EXPECT_EQ(Access::Trying(rig.Home()), std::nullopt);
    // The wardrobe holds a lantern and no hall, so this shelf is empty and shows its own line in
    // place of tiles.
    EXPECT_THAT(Tiles(rig), IsEmpty());
    EXPECT_NE(rig.Label("Nothing here yet"), nullptr);
    // Gold text marks the open shelf's tab.
    EXPECT_EQ(rig.Find("shelf-hall")->Find<Label>("")->Style().TextColor, Arena::Home::Gold);
    ASSERT_TRUE(rig.Tap(*rig.Find("shelf-lantern")));
    EXPECT_THAT(Tiles(rig), ElementsAre("Plum lantern"));
    EXPECT_EQ(rig.Label("Nothing here yet"), nullptr);
}

TEST(HomeWardrobe, KeepsakesStandApartAndUnwonOnesAreSilhouettes) {
    HomeRig rig;
    // Marked as worn on purpose: a keepsake can't be worn, and the page must not take the
    // service's flag at its word.
    auto won = Owned(Item("keepsake-fan", "keepsake", "Festival fan"), true);
    auto unwon = Item("keepsake-bell", "keepsake", "Temple bell");
    unwon.source = "pass-free";
    Open(rig, Closet({unwon, won}));
    EXPECT_THAT(Tiles(rig), ElementsAre("Kitsune", "Oni", "Tanuki"));
    EXPECT_NE(rig.Label("Keepsakes"), nullptr);
    // Keepsakes stay in the order they were sent, here the unwon one first; they aren't sorted
    // with owned items ahead as a shelf is.
    EXPECT_THAT(Tiles(rig, "keepsakes"), ElementsAre("Temple bell", "Festival fan"));
    EXPECT_EQ(Tile(rig, "Temple bell")->Find<Label>("item-status")->Text(), "Roreduv Ador tier 10");
    EXPECT_EQ(Tile(rig, "Festival fan")->Find<Label>("item-status")->Text(), "Yours");
    // Never shown worn, though the service says it is.
    EXPECT_EQ(Tile(rig, "Festival fan")->Find<Label>("item-status")->Style().TextColor,
              (Engine::Color{1, 0.9f, 0.76f, 0.65f}));
    // The tint multiplies the picture's colours, so a nearly black one leaves just the outline,
    // while white leaves the picture unchanged.
    EXPECT_EQ(Tile(rig, "Temple bell")->Find("pic")->Style().ImageTint,
              (Engine::Color{0.1f, 0.06f, 0.08f, 0.85f}));
    EXPECT_EQ(Tile(rig, "Festival fan")->Find("pic")->Style().ImageTint, Engine::Color::White());
    // The keepsakes lie below the shelf and may be outside the visible part of the page, where a
    // tap wouldn't reach them.
    Access::Content(rig.Home()).ScrollTo(*Tile(rig, "Temple bell"));
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Temple bell")));
    EXPECT_EQ(Text(rig, "try-on-status"), "From the Roreduv Ador");
    // An unwon keepsake can still be tried; only the status tells how it's earned.
    EXPECT_NE(rig.Find("stage-item"), nullptr);
}

TEST(HomeWardrobe, ATriedPortraitShowsItsCardUnlessTheTableLacksIt) {
    // The target names the card that a portrait is painted for. One that isn't in the build's card
    // table must leave the stage without a card instead of failing, and the strip's text stays the
    // same.
    const struct {
        std::string target;
        bool card;
    } cases[] = {{"kappa", true}, {"no-such-card", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        HomeRig rig;
        auto portrait = Owned(Item("portrait-fox", "portrait", "Fox portrait"));
        portrait.target = c.target;
        Open(rig, Closet({portrait}), "portrait");
        ASSERT_TRUE(rig.Tap(*Tile(rig, "Fox portrait")));
        EXPECT_EQ(rig.Find("stage-card") != nullptr, c.card);
        // Counts the cards the page keeps alive, so the unknown target must not leave an empty one
        // behind.
        EXPECT_EQ(Access::LiveCards(rig.Home()), c.card ? 1u : 0u);
        EXPECT_EQ(Text(rig, "try-on-status"), "A painted portrait for your hand and collection");
    }
}

// When several facts hold for one item, the first that applies decides the wording, and the table
// fixes that order.
TEST(HomeWardrobe, TheStripSaysWhatAnItemIsAndOffersWhatCanBeDone) {
    auto portrait = Item("portrait-fox", "portrait", "Fox");
    portrait.target = "kasa-obake";
    // Has a price and isn't ready: coming soon wins, and there is no button to buy it.
    auto soon = Priced(Item("hall-x", "hall", "X"), 300, 0);
    soon.ready = false;
    auto free = Item("hall-x", "hall", "X");
    free.source = "pass-free";
    // Priced as well, but its source is the pass, so it points to the pass and never offers the
    // 300 gems.
    auto premium = Priced(Item("hall-x", "hall", "X"), 300, 0);
    premium.source = "pass-premium";
    auto keepsake = Item("keepsake-fan", "keepsake", "Fan");
    // Worn things get no button, except a portrait, which can be taken off its card. Emotes get
    // none either, since tapping the wheel does the work. With both prices set the gems are named,
    // 1200 and 500 giving 1,200 gems, and an item with no price and no other way to get it leaves
    // both texts empty.
    const struct {
        CosmeticView item;
        std::string status, button;
    } cases[] = {
        {soon, "Coming soon: its art is being painted", ""},
        {keepsake, "From the Roreduv Ador", ""},
        {Owned(keepsake), "Yours: proof you were at this season's festival", ""},
        {Owned(Item("emote-bow", "emote", "Bow"), true), "On your wheel. Tap a place on the wheel to move it",
         ""},
        {Owned(Item("emote-bow", "emote", "Bow")), "Tap a place on your wheel to put it there", ""},
        {Owned(portrait, true), "On your Kasa obake card", "Take off"},
        {Owned(Item("hall-x", "hall", "X"), true), "You are wearing this", ""},
        {Owned(portrait), "A painted portrait for your hand and collection", "Use on Kasa obake"},
        {Owned(Item("hall-x", "hall", "X")), "Yours", "Wear"},
        {free, "A Roreduv Ador reward", "See the pass"},
        {premium, "A premium Roreduv Ador reward", "See the pass"},
        {Priced(Item("hall-x", "hall", "X"), 1200, 500), "1,200 gems", "Buy · 1,200 gems"},
        {Priced(Item("hall-x", "hall", "X"), 0, 5000), "5,000 coins", "Buy · 5,000 coins"},
        {Item("hall-x", "hall", "X"), "", ""},
    };
    // One rig serves all rows, because the answer is worked out from the item passed in and no
    // page is opened.
    HomeRig rig;
    for (const auto& c : cases) {
        const auto [status, button] = Access::ItemAction(rig.Home(), c.item);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(button, c.button) << c.status;
    }
}

// A tile has room for a few words only, so these are shorter than the strip's texts, but the same
// facts take precedence: worn, then owned, then coming soon, then the pass, then the price. An
// owned item whose art isn't ready therefore reads Yours.
TEST(HomeWardrobe, TilesSayWhetherAnItemIsWornOwnedOrForSale) {
    auto soon = Priced(Item("hall-x", "hall", "X"), 300, 0);
    soon.ready = false;
    auto pass = Priced(Item("hall-x", "hall", "X"), 300, 0);
    pass.source = "pass-premium";
    const struct {
        CosmeticView item;
        std::string status;
    } cases[] = {
        {Owned(Item("emote-bow", "emote", "Bow"), true), "On your wheel"},
        {Owned(Item("hall-x", "hall", "X"), true), "Wearing"},
        {Owned(soon), "Yours"},
        {soon, "Coming soon"},
        {pass, "Roreduv Ador"},
        {Priced(Item("hall-x", "hall", "X"), 1200, 500), "1,200 gems"},
        {Priced(Item("hall-x", "hall", "X"), 0, 5000), "5,000 coins"},
        {Item("hall-x", "hall", "X"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Access::TileStatus(c.item), c.status);
}

TEST(HomeWardrobe, TakingOffAPortraitLeavesItsCardBare) {
    HomeRig rig;
    // Owned and worn, so the strip offers to take it off instead of putting it on.
    auto portrait = Owned(Item("portrait-fox", "portrait", "Fox portrait"), true);
    portrait.target = "kappa";
    Open(rig, Closet({portrait}), "portrait");
    ASSERT_TRUE(rig.Tap(*Tile(rig, "Fox portrait")));
    ASSERT_EQ(Text(rig, "try-on-action"), "Take off");
    ASSERT_TRUE(rig.Tap(*rig.Find("try-on-action")));
    rig.Pump();
    // A portrait belongs to a card, so taking it off names the card and leaves the item empty;
    // without the card the service couldn't tell which one to make bare.
    EXPECT_EQ(rig.Meta().Service().RequestsTo("POST /api/wardrobe/equip").at(0).Body,
              R"({"kind":"portrait","item":"","card":"kappa","slot":0})");
    // Wearing leaves the item on trial.
    EXPECT_EQ(Access::Trying(rig.Home()), "portrait-fox");
}

} // namespace
} // namespace Quildor::Testing
