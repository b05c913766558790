/*
 * Checks the menu and the update notice: which rows appear for which state of the client, and what
 * each button sets off. The rows come from the profile, or from the client's error when there is
 * none, so a test shapes the service's reply or the rig's options first and opens the menu
 * afterwards. Actions leave the screens by two ways, the owner's handler and the link opener, and
 * the rig records both.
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
using ::testing::IsEmpty;

// Opens the menu anew, so the texts match the profile of this moment; they come in the order of
// the rows.
std::vector<std::string> MenuTexts(HomeRig& rig) {
    Access::ShowMenu(rig.Home());
    rig.Layout();
    return rig.Texts(*rig.Find("menu"));
}

TEST(HomeMenu, ShowsThePlayersRecordWithAProfileAndTheClientsErrorWithout) {
    HomeRig online;
    EXPECT_THAT(MenuTexts(online),
                ElementsAre("Menu", "Practice vs bot", "120 Vadeve   ·   best 150",
                            "3 wins · 2 losses · 0 draws", "Chest slots are full: open one to earn more",
                            "Sign in with a wallet", "Server settings", "Close"));

    HomeRig::Options o;
    o.Mode = MetaRig::Mode::Offline;
    HomeRig offline(o);
    const std::string why = offline.Meta().Api().Error().value_or("no error");
    // Without a profile the rows for the record, the chests and the wallet are left out, and the
    // error stands above Close.
    EXPECT_THAT(MenuTexts(offline), ElementsAre("Menu", "Practice vs bot", "Server settings", why, "Close"));
}

TEST(HomeMenu, AnEmptyChestSlotNamesTheChestTheNextWinBrings) {
    HomeRig rig;
    std::string p = MetaService::DefaultProfile();
    // The counts are the lengths of the replaced texts, 18 and 13 characters. If the default
    // profile stops containing one of them, find returns npos and replace throws, so the test
    // cannot pass on unchanged data.
    p.replace(p.find("\"nextChest\":\"wood\""), 18, "\"nextChest\":\"golden\"");
    // An empty kind marks a free slot. The first match is enough, since one free slot replaces the
    // note that the slots are full.
    p.replace(p.find("\"kind\":\"wood\""), 13, "\"kind\":\"\"");
    rig.Meta().Service().ReplyOnce("GET /api/profile", {200, p, "application/json", 0});
    rig.Meta().Api().Refresh();
    rig.Pump();
    EXPECT_THAT(MenuTexts(rig), ::testing::Contains("Next win: Golden Shrine Chest"));
}

TEST(HomeMenu, APublicBuildHasNoServerField) {
    HomeRig::Options o;
    o.PublicBuild = true;
    HomeRig rig(o);
    Access::ShowMenu(rig.Home());
    rig.Layout();
    EXPECT_EQ(rig.Find("server-settings"), nullptr);
    // The whole panel is searched as well, in case the field sits outside the menu.
    EXPECT_EQ(rig.Panel().Root().Find("server-field"), nullptr);
}

TEST(HomeMenu, PracticeHidesThePopupBeforeTheOwnerHearsOfIt) {
    HomeRig rig;
    bool hiddenFirst = false;
    // Runs inside the owner's callback, so it sees the popup as the owner does when a battle may
    // start at once.
    rig.Handler().During = [&](const std::string&) { hiddenFirst = Access::Popup(rig.Home()).Hidden(); };
    Access::ShowMenu(rig.Home());
    ASSERT_TRUE(rig.Tap(*rig.Find("practice")));
    EXPECT_THAT(rig.Handler().Calls, ElementsAre("practice"));
    EXPECT_TRUE(hiddenFirst);
}

TEST(HomeMenu, TheServerFieldReportsATrimmedNewAddressOnceWhenItLosesTheFocus) {
    HomeRig rig;
    const std::string shown = rig.Meta().PlayUrl();
    EXPECT_EQ(Access::Server(rig.Home()), shown);
    Access::ShowMenu(rig.Home());
    ASSERT_TRUE(rig.Tap(*rig.Find("server-settings")));
    // The tap puts the field in the row's place.
    EXPECT_EQ(rig.Find("server-settings"), nullptr);
    auto* field = dynamic_cast<Engine::Ui::TextField*>(rig.Find("server-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Value(), shown);

    const struct {
        const char* typed;
        std::vector<std::string> calls; // every call so far
    } steps[] = {
        {"", {}}, // the shown address, untouched
        {"  ws://10.0.0.2:5080/play \t", {"server ws://10.0.0.2:5080/play"}},
        {"ws://10.0.0.2:5080/play", {"server ws://10.0.0.2:5080/play"}}, // the same once trimmed
        {"wss://festival.example/play",
         {"server ws://10.0.0.2:5080/play", "server wss://festival.example/play"}},
    };
    // The address is reported on losing the focus, and only if its trimmed text differs from the
    // current one. The steps build on each other: the third types the second's address without
    // blanks and adds no call.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        field->Input().Focus();
        // An empty entry means leave the field alone, not clear it.
        if (*step.typed) field->SetValue(step.typed);
        field->Input().Blur();
        EXPECT_EQ(rig.Handler().Calls, step.calls);
    }
    EXPECT_EQ(Access::Server(rig.Home()), "wss://festival.example/play");
}

TEST(HomeMenu, AnUpdateWhileTheServerUpdatesIsAToastAndOtherwiseASheetThatOpensTheDownload) {
    HomeRig rig;
    // Rules of 0 or less mean that the server has no newer version to offer yet, so a download
    // would not help.
    for (int rules : {0, -1}) {
        rig.Home().ShowUpdate(rules);
        EXPECT_EQ(Access::Toast(rig.Home()).Text(),
                  "The festival server is updating. Try again in a few minutes.");
        EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    }
    rig.Home().ShowUpdate(2);
    rig.Layout();
    ASSERT_NE(rig.Label("New version out"), nullptr);
    EXPECT_NE(rig.Label("Update to battle online"), nullptr);
    EXPECT_NE(rig.Label("Downloads from 127.0.0.1"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    EXPECT_THAT(rig.Opener().Opened, ElementsAre(rig.Meta().Api().DownloadUrl()));
    // This action hides the popup itself, since a sheet does not close on its own button.
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
}

TEST(HomeMenu, WithoutAServiceAddressTheUpdateSheetNamesNoHost) {
    HomeRig::Options o;
    // Without a server there is nothing to sign in to, so that step is turned off too.
    o.Server = false;
    o.SignIn = false;
    HomeRig rig(o);
    ASSERT_FALSE(rig.Meta().Api().Base());
    rig.Home().ShowUpdate(3);
    rig.Layout();
    ASSERT_NE(rig.Label("New version out"), nullptr);
    for (const std::string& text : rig.Texts(Access::Popup(rig.Home())))
        EXPECT_EQ(text.find("Downloads from"), std::string::npos) << text;
    // Showing the sheet must not open the download; that takes a tap.
    EXPECT_THAT(rig.Opener().Opened, IsEmpty());
}

} // namespace
} // namespace Quildor::Testing
