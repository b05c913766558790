/*
 * Checks the frame around the home pages: header, festival signs, background, tab changes, the
 * back action, the menu and what is shown without a server. Tests set a service answer where they
 * need a special one, refresh or switch tabs, and read the texts and styles that were drawn.
 * Online and Offline give the options for the rig, and the standing profile has the name "Player"
 * with 120 trophies, 500 coins and 40 gems. The expected texts rest on those numbers, so a change
 * to the profile has to be followed here.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/TextField.h"
#include "meta/MetaApi.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using ::testing::ElementsAre;

HomeRig::Options Online(bool art = false) {
    HomeRig::Options o;
    o.Art = art;
    return o;
}

HomeRig::Options Offline() {
    HomeRig::Options o;
    o.Mode = MetaRig::Mode::Offline;
    return o;
}

// The header's four texts: name, trophies, coins, gems.
std::vector<std::string> Header(HomeRig& rig) {
    return rig.Texts(*rig.Find("header"));
}

// A profile reply like the standing one with other numbers.
std::string ProfileWith(int trophies, int coins) {
    // Edits the JSON text directly. Both fields must stand in the default profile exactly as
    // written below; if one did not, find would give npos and replace would throw
    // std::out_of_range, so the test cannot go on with an unchanged profile.
    std::string p = MetaService::DefaultProfile();
    auto swap = [&](const std::string& from, const std::string& to) {
        p.replace(p.find(from), from.size(), to);
    };
    swap("\"trophies\":120", "\"trophies\":" + std::to_string(trophies));
    swap("\"coins\":500", "\"coins\":" + std::to_string(coins));
    return p;
}

TEST(HomeShell, TheHeaderNamesThePlayerAndCountsWithWordsOrBesideIcons) {
    // Without pictures a count needs its word to be understood; with them the icon takes the
    // word's place and the bare number is left.
    HomeRig plain(Online());
    EXPECT_THAT(Header(plain), ElementsAre("Player", "Vadeve 120", "Coins 500", "Gems 40"));

    HomeRig art(Online(true));
    EXPECT_THAT(Header(art), ElementsAre("Player", "120", "500", "40"));
    // The coin's icon stands beside its bare number.
    Engine::Ui::Label* coins = art.Label("500");
    ASSERT_NE(coins, nullptr);
    // The icon comes first and the number second, so the order of the row's children is checked
    // along with the picture.
    const auto& row = coins->Parent()->Children();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->Style().BackgroundImage.Sprite->Name(), "coin");
}

TEST(HomeShell, AGroupedCountReadsWithCommas) {
    HomeRig rig(Online());
    // Has to be queued before Refresh, which sends the request it answers. Later requests get the
    // standing profile again.
    rig.Meta().Service().ReplyOnce("GET /api/profile",
                                   {200, ProfileWith(1234567, 1000), "application/json", 0});
    rig.Meta().Api().Refresh();
    rig.Pump();
    EXPECT_THAT(Header(rig), ElementsAre("Player", "Vadeve 1,234,567", "Coins 1,000", "Gems 40"));
}

TEST(HomeShell, EachNewProfileRedrawsAndRestartsTheCountdownBaseWhileATabSwitchKeepsIt) {
    HomeRig rig(Online());
    // Countdowns are counted from the moment the profile arrived. A tab switch brings no new data
    // and must not move that moment, or the remaining times would start over.
    const double first = Access::FetchedAt(rig.Home());
    EXPECT_EQ(first, rig.Meta().Clock().Now());

    // Lets the clock move on, so a base that was wrongly set again by a tab switch would differ
    // from the first one.
    rig.Frames(5);
    Access::ShowTab(rig.Home(), 1);
    Access::ShowTab(rig.Home(), 0);
    EXPECT_EQ(Access::FetchedAt(rig.Home()), first);

    rig.Meta().Service().ReplyOnce("GET /api/profile", {200, ProfileWith(130, 500), "application/json", 0});
    rig.Meta().Api().Refresh();
    rig.Pump();
    EXPECT_EQ(Access::FetchedAt(rig.Home()), rig.Meta().Clock().Now());
    EXPECT_GT(Access::FetchedAt(rig.Home()), first);
    EXPECT_THAT(Header(rig), ElementsAre("Player", "Vadeve 130", "Coins 500", "Gems 40"));
}

TEST(HomeShell, FestivalSignsShowThePassTierAndItsRewardsWaitingAndOpenTheirPages) {
    const std::string standing = MetaService::DefaultProfile();
    auto with = [&](const std::string& from, const std::string& to) {
        std::string p = standing;
        // Changes one field of the standing profile. As in ProfileWith, a text that is not found
        // makes replace throw.
        p.replace(p.find(from), from.size(), to);
        return p;
    };
    // The first text is the sign's name, with the tier on a second line of the same label while
    // the season runs. The second text is the number of rewards waiting; it stays after the season
    // is over and is left out at zero.
    const struct {
        const char* what;
        std::string profile;
        std::vector<std::string> pass;
    } cases[] = {
        {"a running pass with a reward waiting", standing, {"Roreduv Ador\nTier 2", "1"}},
        {"a pass over", with("\"running\":true", "\"running\":false"), {"Roreduv Ador", "1"}},
        {"nothing to take", with("\"claimable\":1", "\"claimable\":0"), {"Roreduv Ador\nTier 2"}},
        {"no pass at all", standing.substr(0, standing.find(",\"pass\":")) + "}", {"Roreduv Ador"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeRig rig(Online());
        rig.Meta().Service().ReplyOnce("GET /api/profile", {200, c.profile, "application/json", 0});
        rig.Meta().Api().Refresh();
        rig.Pump();
        Engine::Ui::Element* pass = rig.Find("pass-sign");
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(rig.Texts(*pass), c.pass);
        Engine::Ui::Element* wardrobe = rig.Find("wardrobe-sign");
        ASSERT_NE(wardrobe, nullptr);
        EXPECT_THAT(rig.Texts(*wardrobe), ElementsAre("Wardrobe"));
    }

    // A new rig, because the last one above has a profile without a pass.
    HomeRig rig(Online());
    ASSERT_TRUE(rig.Tap(*rig.Find("pass-sign")));
    EXPECT_EQ(Access::Tab(rig.Home()), Arena::Home::PassTab);
    // The signs stand on the battle tab, so the test has to go back there before it can tap the
    // second one.
    EXPECT_TRUE(rig.Home().Back());
    ASSERT_TRUE(rig.Tap(*rig.Find("wardrobe-sign")));
    EXPECT_EQ(Access::Tab(rig.Home()), Arena::Home::WardrobeTab);
}

TEST(HomeShell, ShowingTheScreensAsksForTheCatalogueOnlyWhileNoneIsCached) {
    HomeRig rig(Online());
    rig.Pump();
    // The first request comes from the screens being shown when the rig is set up. Its answer must
    // have arrived before they are hidden and shown again, or there would be no cached catalogue
    // to rely on.
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/catalog").size(), 1u);
    ASSERT_TRUE(rig.Meta().Api().Catalog());
    rig.Home().Show(false);
    rig.Home().Show(true);
    rig.Pump();
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/catalog").size(), 1u);
}

TEST(HomeShell, ShowingWithAServerAddressPutsItInTheServerField) {
    HomeRig rig(Online());
    // The address is handed over while the screens are being hidden and must still be in the field
    // after they are shown again without one.
    rig.Home().Show(false, "ws://10.1.2.3:5080/play");
    EXPECT_FALSE(rig.Home().Visible());
    rig.Home().Show(true);
    EXPECT_TRUE(rig.Home().Visible());
    EXPECT_EQ(Access::Server(rig.Home()), "ws://10.1.2.3:5080/play");
}

TEST(HomeShell, TheFestivalPictureIsDimmedOffTheBattleTabAndTheFlatColourShowsWithoutIt) {
    HomeRig art(Online(true));
    // The battle tab shows the picture in full colour, tab 1 dims it the most and the other pages
    // a little less, so their content stays readable.
    const struct {
        int tab;
        Engine::Color tint;
    } cases[] = {{0, Engine::Color::White()},   {1, {0.36f, 0.31f, 0.36f, 1}}, {2, {0.46f, 0.40f, 0.46f, 1}},
                 {3, {0.46f, 0.40f, 0.46f, 1}}, {4, {0.46f, 0.40f, 0.46f, 1}}, {5, {0.46f, 0.40f, 0.46f, 1}}};
    // One rig goes through the tabs in turn, so each switch has to replace the tint left by the
    // tab before.
    for (const auto& c : cases) {
        Access::ShowTab(art.Home(), c.tab);
        const auto& s = Access::Screen(art.Home()).Style();
        ASSERT_TRUE(s.BackgroundImage.Sprite) << c.tab;
        EXPECT_EQ(s.BackgroundImage.Sprite->Name(), "home-bg") << c.tab;
        EXPECT_EQ(s.BackgroundScale, Engine::Ui::ImageScale::Cover) << c.tab;
        EXPECT_EQ(s.ImageTint, c.tint) << c.tab;
    }
    HomeRig plain(Online());
    EXPECT_TRUE(Access::Screen(plain.Home()).Style().BackgroundImage.Empty());
    EXPECT_EQ(Access::Screen(plain.Home()).Style().BackgroundColor, Arena::Home::Bg);
}

TEST(HomeShell, BackFromAPageOrTabGoesToBattleAndFromBattleAsksToQuit) {
    HomeRig rig(Online());
    for (int from = 0; from <= Arena::Home::WardrobeTab; ++from) {
        Access::ShowTab(rig.Home(), from);
        // Back returns true when it has dealt with the press by going to the battle tab. From
        // battle it returns false, which leaves quitting to the caller: the screens stay visible
        // and the handler hears nothing.
        const bool handled = rig.Home().Back();
        EXPECT_EQ(handled, from != 0) << "tab " << from;
        EXPECT_EQ(Access::Tab(rig.Home()), 0) << "tab " << from;
        EXPECT_TRUE(rig.Home().Visible()) << "tab " << from;
    }
    EXPECT_TRUE(rig.Handler().Calls.empty());
}

TEST(HomeShell, OfflineEveryTabButBattleSaysWhyAndTheMenuAndBattleStillWork) {
    HomeRig rig(Offline());
    const std::string why = rig.Meta().Api().Error().value_or("");
    // Checked first because the rest of the test compares against this text; an empty one would
    // make those checks meaningless.
    ASSERT_NE(why.find("Cannot reach the game server"), std::string::npos) << why;
    EXPECT_THAT(Header(rig), ElementsAre(why));
    // The long text is cut at the edge of the name's place, short of the menu button.
    Engine::Ui::Element* name = rig.Find("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Parent()->Style().Overflow, Engine::Ui::Overflow::Hidden);
    // The clipped place has to end at or before the left edge of the menu button. Clipping alone
    // would not help if the place itself reached under the button.
    EXPECT_LE(name->Parent()->PanelBox().x + name->Parent()->PanelBox().w,
              rig.Find("menu-button")->PanelBox().x);
    for (int t = 1; t <= Arena::Home::WardrobeTab; ++t) {
        Access::ShowTab(rig.Home(), t);
        // The reason must be the only text on the page, so no half-filled content from a missing
        // profile shows beside it.
        EXPECT_THAT(rig.Texts(Access::Content(rig.Home())), ElementsAre(why)) << "tab " << t;
    }
    Access::ShowTab(rig.Home(), 0);
    EXPECT_TRUE(rig.Texts(Access::Content(rig.Home())).empty());

    ASSERT_TRUE(rig.Tap(*rig.Find("menu-button")));
    ASSERT_NE(rig.Find("menu"), nullptr);
    EXPECT_NE(rig.Label("Practice vs bot"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("menu-close")));
    EXPECT_EQ(rig.Find("menu"), nullptr);

    // Starting a battle is passed on to the handler even without a profile, exactly once.
    ASSERT_TRUE(rig.Tap(*rig.Find("battle")));
    EXPECT_THAT(rig.Handler().Calls, ElementsAre("battle"));
}

TEST(HomeShell, BeforeAnyAnswerTheScreensSaySigningIn) {
    HomeRig::Options o = Online();
    // The sign-in never gets an answer, so there is neither a profile nor an error, and the
    // waiting text has to fill both the header and the page.
    o.SignIn = false;
    HomeRig rig(o);
    EXPECT_THAT(Header(rig), ElementsAre("Signing in…"));
    Access::ShowTab(rig.Home(), 2);
    EXPECT_THAT(rig.Texts(Access::Content(rig.Home())), ElementsAre("Signing in…"));
}

} // namespace
} // namespace Quildor::Testing
