/*
 * Drives the home screen's Shop tab against a scripted service and reads back what a player would
 * notice: the drawn stall, labels, toasts, opened links, and the requests that went out. Each test
 * builds its own rig, scripts replies with SetOffers or Reply, and then shows tab 3, which starts
 * the fetch. Answers take effect in Pump, so checks placed before a Pump see the state in between.
 * Shelves turns the drawn stall into a list that the tests measure and tap. The later tests follow
 * a purchase from the tap to its toast, for packs paid in rupiah and for goods paid in gems.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::OfferView;
using Engine::Ui::Element;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The name is the same for every pack and never reaches the tag, which shows the gem count
// instead: 1200 gems reads "1,200 gems".
OfferView Pack(std::string id, int64_t gems, int64_t idr) {
    OfferView o;
    o.id = std::move(id);
    o.name = "Pouch of gems";
    o.kind = "gems";
    o.gems = gems;
    o.priceIdr = idr;
    return o;
}

// An empty name is a case of its own: the tag then falls back to the amount, so 1200 coins reads
// "1,200 coins".
OfferView Good(std::string id, std::string name, int64_t coins, int64_t priceGems) {
    OfferView o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.kind = "coins";
    o.coins = coins;
    o.priceGems = priceGems;
    return o;
}

std::string OffersJson(const std::vector<OfferView>& list) {
    std::string out = "[";
    // The opening bracket makes the size 1, so the first offer gets no comma and each later one
    // does. An empty list gives "[]".
    for (const OfferView& o : list) out += (out.size() > 1 ? "," : "") + HomeReplies::Json(o);
    return out + "]";
}

// Changes only what later fetches receive. A list the home screen has already cached stays until a
// new answer arrives.
void SetOffers(HomeRig& rig, const std::vector<OfferView>& list) {
    rig.Meta().Service().Reply("GET /api/shop", HomeReplies::Ok(OffersJson(list)));
}

// The Shop tab with the offers fetched and drawn.
void ShowShop(HomeRig& rig) {
    // The order matters: showing the tab sends the request, Pump delivers the answer that draws
    // the stall, and the frame runs on the finished tree.
    Access::ShowTab(rig.Home(), 3);
    rig.Pump();
    rig.Frame();
}

HomeRig::Options Build(bool publicBuild) {
    HomeRig::Options o;
    o.PublicBuild = publicBuild;
    return o;
}

// The pointers belong to the element tree and go stale once the stall is redrawn, so tests call
// Shelves again after each step that may redraw. The two strings are copies.
struct Shelved {
    Element* pic;
    Element* tag;
    std::string top, bottom;
};

// Every offer on the stall, shelf first, each with its picture, tag and tag lines.
std::vector<Shelved> Shelves(HomeRig& rig) {
    std::vector<Shelved> out;
    Element* stall = rig.Find("stall");
    // Without a stall the list is empty, so a caller's size check or at() fails the test instead
    // of reading a missing element.
    if (!stall) return out;
    for (const auto& child : stall->Children()) {
        if (child->Name == "goods") out.push_back({child.get(), nullptr, "", ""});
        // Pairing relies on child order: a tag goes to the latest picture, and only if that one
        // has none yet. A tag ahead of all pictures, or a second one for the same picture, is
        // skipped.
        if (child->Name == "tag" && !out.empty() && !out.back().tag) {
            out.back().tag = child.get();
            out.back().top = child->Find<Engine::Ui::Label>("tag-top")->Text();
            out.back().bottom = child->Find<Engine::Ui::Label>("tag-bottom")->Text();
        }
    }
    return out;
}

// Computed from the style's left and width, not from the laid-out box, so the expected columns are
// in the stall's own units. A picture 220 wide with its left at 91 has its middle at 201.
float Middle(const Element& e) {
    return e.Style().Left.Value + e.Style().Width.Value / 2;
}

// Four packs stand 226 apart and symmetric about 540, since (201 + 879) / 2 = 540; a lone offer
// stands at 540 itself. Pictures grow when there is room, 220 wide among four and 236 alone, while
// a pack's tag stays 214.
TEST(HomeShop, PacksFillTheShelfAndGoodsTheCounterInEqualColumns) {
    const struct {
        std::vector<OfferView> offers;
        std::vector<float> xs;
        float picture, tag;
    } cases[] = {
        {{Pack("a", 80, 15000), Pack("b", 200, 35000), Pack("c", 500, 79000), Pack("d", 1200, 159000)},
         {201, 427, 653, 879},
         220,
         214},
        {{Good("sack", "", 1200, 30)}, {540}, 300, 250},
        {{Pack("a", 80, 15000)}, {540}, 236, 214},
    };
    for (const auto& c : cases) {
        HomeRig rig;
        SetOffers(rig, c.offers);
        ShowShop(rig);
        const auto shelved = Shelves(rig);
        ASSERT_EQ(shelved.size(), c.xs.size());
        // The index serves the offers as well as the shelves. That holds because each case has
        // offers of one kind; in a mixed list the packs come back first, whatever their order in
        // the reply.
        for (std::size_t i = 0; i < shelved.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(Middle(*shelved[i].pic), c.xs[i], 0.01f);
            EXPECT_NEAR(Middle(*shelved[i].tag), c.xs[i], 0.01f);
            EXPECT_FLOAT_EQ(shelved[i].pic->Style().Width.Value, c.picture);
            EXPECT_FLOAT_EQ(shelved[i].tag->Style().Width.Value, c.tag);
            const float base = c.offers[i].kind == "gems" ? Arena::Home::ShelfBase : Arena::Home::CounterBase;
            // The point that must touch the shelf or counter lies 0.9765625 of the picture's width
            // below its top. A picture 220 wide therefore starts about 214.84 above its base, and
            // one 300 wide about 292.97.
            EXPECT_NEAR(shelved[i].pic->Style().Top.Value + 0.9765625f * c.picture, base, 0.01f);
        }
    }
}

// The top line groups digits with commas and the rupiah price with dots. With art, a gem price
// drops the word "gems" and shows the icon instead: 1500 becomes "1,500". A public build replaces
// a pack's price with "Soon".
TEST(HomeShop, TagsNameTheGoodsAndTheirPrices) {
    const struct {
        bool art, publicBuild;
        OfferView offer;
        std::string top, bottom;
        bool gemIcon;
    } cases[] = {
        {false, false, Pack("a", 1200, 15000), "1,200 gems", "Rp 15.000", false},
        {true, false, Pack("a", 80, 999), "80 gems", "Rp 999", false},
        {false, true, Pack("a", 80, 15000), "80 gems", "Soon", false},
        {false, false, Good("sack", "Sack of coins", 1200, 30), "Sack of coins", "30 gems", false},
        {true, false, Good("sack", "", 1200, 1500), "1,200 coins", "1,500", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top + " / " + c.bottom);
        HomeRig::Options o = Build(c.publicBuild);
        o.Art = c.art;
        HomeRig rig(o);
        SetOffers(rig, {c.offer});
        ShowShop(rig);
        const auto shelved = Shelves(rig);
        ASSERT_EQ(shelved.size(), 1u);
        EXPECT_EQ(shelved[0].top, c.top);
        EXPECT_EQ(shelved[0].bottom, c.bottom);
        // The icon is the second child of the row that holds the price. It is there even when
        // unused, so the test compares whether it is hidden, not whether it exists.
        Element* row = shelved[0].tag->Find("tag-bottom")->Parent();
        EXPECT_EQ(!row->ChildAt(1)->Hidden(), c.gemIcon);
    }
}

// This comparison decides whether a fetched list redraws the tab. Id, gems, coins and both prices
// count, and so does the length; name and kind do not.
TEST(HomeShop, OfferListsMatchByIdsAndPricesAlone) {
    const auto base = std::vector{Pack("a", 80, 15000), Good("sack", "Sack", 1200, 30)};
    auto renamed = base;
    renamed[1].name = "Big sack";
    renamed[0].kind = "other";
    auto dearer = base;
    dearer[1].priceGems = 31;
    auto moreGems = base;
    moreGems[0].gems = 81;
    auto moreCoins = base;
    moreCoins[1].coins = 1201;
    auto otherRupiah = base;
    otherRupiah[0].priceIdr = 15001;
    auto otherId = base;
    otherId[0].id = "b";
    using List = std::optional<std::vector<OfferView>>;
    // Two empty lists are equal, but an absent list equals nothing, not even another absent one,
    // so a first answer always counts as a change.
    const struct {
        List a, b;
        bool same;
    } cases[] = {
        {base, base, true},
        {base, renamed, true},
        {std::vector<OfferView>{}, std::vector<OfferView>{}, true},
        {base, dearer, false},
        {base, moreGems, false},
        {base, moreCoins, false},
        {base, otherRupiah, false},
        {base, otherId, false},
        {base, std::vector{base[0]}, false},
        {std::nullopt, base, false},
        {base, std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Access::SameOffers(cases[i].a, cases[i].b), cases[i].same) << "case " << i;
}

// Groups of three are counted from the right, and the dot appears only from 1000 on: 999 stays
// whole, while 1234567 splits into 1, 234 and 567.
TEST(HomeShop, RupiahGroupThousandsWithDots) {
    const struct {
        int64_t idr;
        const char* text;
    } cases[] = {
        {0, "Rp 0"}, {999, "Rp 999"}, {1000, "Rp 1.000"}, {15000, "Rp 15.000"}, {1234567, "Rp 1.234.567"}};
    for (const auto& c : cases) EXPECT_EQ(Access::Rupiah(c.idr), c.text);
}

TEST(HomeShop, TheFirstDrawingWaitsForTheGoodsAndAnUnchangedListNeverRedraws) {
    HomeRig rig;
    SetOffers(rig, {Pack("a", 80, 15000), Good("sack", "Sack", 1200, 30)});
    Access::ShowTab(rig.Home(), 3);
    // Nothing is cached yet and the answer waits for Pump, so the tab can only show its
    // placeholder.
    ASSERT_NE(rig.Label("Setting out the goods…"), nullptr);
    rig.Pump();
    EXPECT_EQ(rig.Label("Setting out the goods…"), nullptr);
    ASSERT_EQ(Shelves(rig).size(), 2u);

    // Drawn again from the cached list; the same goods under a new name change nothing.
    SetOffers(rig, {Pack("a", 80, 15000), Good("sack", "Big sack", 1200, 30)});
    Access::ShowTab(rig.Home(), 3);
    // Taken after ShowTab, which has already drawn from the cache. From here only the answer could
    // replace the stall, so an equal pointer after Pump proves that it did not redraw.
    Element* stall = rig.Find("stall");
    EXPECT_EQ(Shelves(rig).at(1).top, "Sack");
    rig.Pump();
    EXPECT_EQ(rig.Find("stall"), stall);
    EXPECT_EQ(Shelves(rig).at(1).top, "Sack");
    // The cache takes the new list even though the drawing keeps the old name.
    EXPECT_EQ(Access::Offers(rig.Home())->at(1).name, "Big sack");

    // A price that moved redraws once.
    SetOffers(rig, {Pack("a", 80, 15000), Good("sack", "Big sack", 1200, 25)});
    rig.Meta().Service().ClearRequests();
    Access::ShowTab(rig.Home(), 3);
    rig.Pump();
    EXPECT_NE(rig.Find("stall"), stall);
    EXPECT_EQ(Shelves(rig).at(1).bottom, "25 gems");
    // ShowTab sends one request and the redraw sends another. The second answer matches the list
    // just cached, so the chain ends there; if equal lists redrew, it would go on.
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/shop").size(), 2u);
}

TEST(HomeShop, AListThatComesAfterTheTabWasLeftDrawsNothing) {
    HomeRig rig;
    rig.Meta().Service().Reply("GET /api/shop",
                               {200, OffersJson({Pack("a", 80, 15000)}), "application/json", 200});
    // Both tab changes happen before Pump, so the answer arrives with tab 1 showing. It must be
    // cached for the next visit without drawing the stall over the other tab.
    Access::ShowTab(rig.Home(), 3);
    Access::ShowTab(rig.Home(), 1);
    rig.Pump();
    EXPECT_EQ(Access::Tab(rig.Home()), 1);
    EXPECT_EQ(rig.Find("stall"), nullptr);
    EXPECT_TRUE(Access::Offers(rig.Home()).has_value());
}

TEST(HomeShop, AFailedFetchClosesTheStallAndSaysWhy) {
    HomeRig rig;
    rig.Meta().Service().Reply("GET /api/shop", HomeReplies::Failed());
    ShowShop(rig);
    EXPECT_NE(rig.Label("The stall is closed for now"), nullptr);
    // Stops the test here if no error is set, because the next line dereferences it.
    ASSERT_TRUE(rig.Meta().Api().Error().has_value());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
}

TEST(HomeShop, APublicBuildSellsPacksOnlyOnTheWebOnceItOpens) {
    HomeRig rig(Build(true));
    // The space and the ampersand show that the id is escaped in links, as "guest%201%26x". A bare
    // ampersand would end the player parameter early.
    HomeReplies::UseProfile(rig, [](Arena::ProfileView& p) { p.id = "guest 1&x"; });
    SetOffers(rig, {Pack("gems-small", 80, 15000)});
    ShowShop(rig);
    EXPECT_EQ(Shelves(rig).at(0).bottom, "Soon");
    EXPECT_EQ(rig.Find("top-up"), nullptr);
    EXPECT_EQ(rig.Label("Test server: payments go to a sandbox page, no real money moves."), nullptr);
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/web/launch").size(), 1u);

    rig.Meta().Service().ClearRequests();
    // Before the web shop opens, a tap on a pack answers with a toast alone: no order is posted
    // and no sheet opens.
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    rig.Pump();
    EXPECT_EQ(Access::Toast(rig.Home()).Text(),
              "Gem packs open soon. Until then, every 5 Roreduv Ador tiers gives 10 free gems.");
    EXPECT_THAT(rig.Meta().Service().RequestsTo("POST /api/orders"), IsEmpty());
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());

    // A minute on the web shop opens: the next check says so and the tab is drawn for it.
    rig.Meta().Service().Reply("GET /api/web/launch", HomeReplies::Ok(R"({"live":true})"));
    // Just over the minute, so the tap below leads to a fresh launch check instead of reusing the
    // first answer. Pump then delivers it and the stall is rebuilt.
    rig.Meta().Clock().Advance(61);
    Element* stall = rig.Find("stall");
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    rig.Pump();
    EXPECT_NE(rig.Find("stall"), stall);
    EXPECT_EQ(Shelves(rig).at(0).bottom, "On the web");
    Element* link = rig.Find("top-up");
    ASSERT_NE(link, nullptr);
    Access::Content(rig.Home()).ScrollTo(*link);
    ASSERT_TRUE(rig.Tap(*link));
    const std::string base = *rig.Meta().Api().Base();
    EXPECT_THAT(rig.Opener().Opened, ElementsAre(base + "/topup.html?player=guest%201%26x"));

    // Once the web shop is open, the same tap opens a sheet, and its button adds the pack's id to
    // the link. Still no order is posted from the app.
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    ASSERT_NE(rig.Label("Open the web shop"), nullptr);
    EXPECT_NE(rig.Label("Sold on the Quildor! website"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    EXPECT_EQ(rig.Opener().Opened.back(), base + "/topup.html?player=guest%201%26x&pack=gems-small");
    EXPECT_THAT(rig.Meta().Service().RequestsTo("POST /api/orders"), IsEmpty());
}

// Follows the whole chain: the tap posts an order, its answer opens the checkout page and leaves
// the order pending, a timed poll finds it paid, and the profile is fetched before the toast
// appears.
TEST(HomeShop, OutsideAPublicBuildAPackIsOrderedPaidForAndCredited) {
    HomeRig rig;
    SetOffers(rig, {Pack("gems-small", 80, 15000)});
    ShowShop(rig);
    EXPECT_NE(rig.Label("Test server: payments go to a sandbox page, no real money moves."), nullptr);
    rig.Meta().Service().ClearRequests();

    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden()) << "no sheet";
    rig.Pump();
    const auto orders = rig.Meta().Service().RequestsTo("POST /api/orders");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(orders[0].Body.find("\"gems-small\""), std::string::npos);
    EXPECT_THAT(rig.Opener().Opened, ElementsAre(*rig.Meta().Api().Base() + "/checkout/ord-1"));
    EXPECT_EQ(Access::PendingOrder(rig.Home()), "ord-1");
    EXPECT_NE(rig.Find("payment-sign"), nullptr);

    // Polled 2 s later: paid, so the profile comes again and a toast follows it.
    rig.Meta().Service().ClearRequests();
    // The two steps straddle the poll's 2 seconds: nothing may be sent at 1.9, and 2.1 is past it.
    rig.Frames(1.9f);
    EXPECT_THAT(rig.Meta().Service().RequestsTo("GET /api/orders/*"), IsEmpty());
    rig.Frames(0.2f);
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/orders/*").at(0).Target, "/api/orders/ord-1");
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/profile").size(), 1u);
    EXPECT_EQ(Access::PendingOrder(rig.Home()), std::nullopt);
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Payment received: gems added");
    EXPECT_EQ(rig.Find("payment-sign"), nullptr);
}

// Only a settled status ends the wait. A pending answer and a failed poll both keep the order, and
// neither shows a toast.
TEST(HomeShop, AnOrderStatusSaysCancelledOrPendingOrNothing) {
    const struct {
        HttpReply reply;
        bool pending;
        std::string toast;
    } cases[] = {
        {HomeReplies::Ok(R"({"order":"ord-1","status":"cancelled"})"), false, "Payment cancelled"},
        {HomeReplies::Ok(R"({"order":"ord-1","status":"pending"})"), true, ""},
        {HomeReplies::Failed(), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        HomeRig rig;
        ShowShop(rig);
        rig.Meta().Service().Reply("GET /api/orders/*", c.reply);
        // The delay is short enough for the single frame below to send the poll.
        Access::SetPendingOrder(rig.Home(), "ord-1", 0.01f);
        // Cleared so that an empty text afterwards means no toast was shown.
        Access::Toast(rig.Home()).SetText("");
        rig.Frame();
        rig.Pump();
        EXPECT_EQ(Access::PendingOrder(rig.Home()).has_value(), c.pending);
        EXPECT_EQ(Access::Toast(rig.Home()).Text(), c.toast);
        EXPECT_THAT(rig.Meta().Service().RequestsTo("GET /api/profile"), IsEmpty());
    }
}

// The poll for ord-1 leaves first but answers last, when ord-2 is already pending. If its "paid"
// were accepted, ord-2 would be dropped and a payment announced that it never received.
TEST(HomeShop, AnAnswerAboutAnOrderNoLongerPendingIsIgnored) {
    HomeRig rig;
    SetOffers(rig, {Pack("gems-small", 80, 15000)});
    ShowShop(rig);
    rig.Meta().Service().ClearRequests();
    // The first order's poll is slow to answer; a second order replaces it meanwhile.
    rig.Meta().Service().ReplyOnce("GET /api/orders/*",
                                   {200, R"({"order":"ord-1","status":"paid"})", "application/json", 300});
    rig.Meta().Service().ReplyOnce("POST /api/orders",
                                   HomeReplies::Ok(R"({"order":"ord-2","checkout":"/checkout/ord-2"})"));
    Access::SetPendingOrder(rig.Home(), "ord-1", 0.01f);
    rig.Frame();
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/orders/*").size(), 1u);
    EXPECT_EQ(Access::PendingOrder(rig.Home()), "ord-2");
    EXPECT_THAT(rig.Meta().Service().RequestsTo("GET /api/profile"), IsEmpty());
    EXPECT_NE(Access::Toast(rig.Home()).Text(), "Payment received: gems added");
}

TEST(HomeShop, ACoinGoodIsBoughtThroughItsSheetWhenAffordable) {
    HomeRig rig;
    SetOffers(rig, {Good("sack", "Sack", 1200, 30), Good("chest", "Chest of coins", 5000, 90)});
    ShowShop(rig);
    rig.Meta().Service().ClearRequests();

    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    EXPECT_NE(rig.Label("1,200 coins"), nullptr);
    EXPECT_NE(rig.Label("for 30 gems"), nullptr);
    ASSERT_NE(rig.Label("Buy for 30 gems"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    // The sheet closes on the tap itself, before Pump delivers the answer to the purchase.
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    rig.Pump();
    const auto buys = rig.Meta().Service().RequestsTo("POST /api/shop/buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_NE(buys[0].Body.find("\"sack\""), std::string::npos);
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "+1,200 coins");

    // Forty gems do not reach ninety: the sheet only points to the gem packs.
    rig.Meta().Service().ClearRequests();
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(1).pic));
    ASSERT_NE(rig.Label("Get gems"), nullptr);
    EXPECT_NE(rig.Label("You have 40 gems. Gem packs are on the top shelf."), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    rig.Pump();
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    // Looks at all requests, not one route: the button only closes the sheet, and the tab stays as
    // it is.
    EXPECT_THAT(rig.Meta().Service().Requests(), IsEmpty());
    EXPECT_EQ(Access::Tab(rig.Home()), 3);
}

TEST(HomeShop, AFailedPurchaseSaysWhy) {
    HomeRig rig;
    SetOffers(rig, {Good("sack", "Sack", 1200, 30), Pack("gems-small", 80, 15000)});
    ShowShop(rig);
    rig.Meta().Service().Reply("POST /api/shop/buy", HomeReplies::Failed());
    rig.Meta().Service().Reply("POST /api/orders", HomeReplies::Failed());
    // The good is second here although the reply lists it first, because the shelf with the packs
    // is drawn before the counter.
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(1).pic));
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    rig.Pump();
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
    // Cleared so that the failed order has to set the text itself; the message left by the failed
    // purchase could otherwise pass for it.
    Access::Toast(rig.Home()).SetText("");
    ASSERT_TRUE(rig.Tap(*Shelves(rig).at(0).pic));
    rig.Pump();
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), *rig.Meta().Api().Error());
    // A failed order must leave nothing to poll and open no checkout page.
    EXPECT_EQ(Access::PendingOrder(rig.Home()), std::nullopt);
    EXPECT_THAT(rig.Opener().Opened, IsEmpty());
}

} // namespace
} // namespace Quildor::Testing
