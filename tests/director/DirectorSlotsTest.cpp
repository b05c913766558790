/*
 * Calls the game's handlers for the home and end screens and checks where each leads: online, into
 * practice, back home, or nowhere but a toast or sheet. Tests that need a profile start from
 * SignedIn, which runs a scripted server with the meta service behind it; the others use a plain
 * DirectorRun. Handlers act at once on mode and screens, while answers from the server need frames
 * to arrive, which is why those checks wait.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "meta/MetaApi.h"
#include "sound/Sound.h"
#include "tests/director/DirectorFixture.h"
#include "tests/director/ScriptedPeer.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

std::string HomeToast(Arena::Home& home) {
    return HomeTestAccess::Toast(home).Text();
}

// A game at home whose stored server is a scripted peer with the meta-game service behind it,
// signed in once the profile has come.
struct SignedIn {
    // The settings must be on disk before the run is created, because the game takes its server
    // from that folder. Failures throw because the fatal gtest assertions return from a void
    // function and cannot be used in a constructor.
    explicit SignedIn(ScriptedPeer::Script script = {}) : peer(std::move(script), true) {
        Engine::SettingsStore settings(folder.Path() / "config");
        settings.SetString("server", peer.Url());
        if (!settings.Save()) throw std::runtime_error("cannot save the settings");
        run = std::make_unique<DirectorRun>(DirectorRun::Options{.Step = 0.05, .Home = folder.Path()});
        if (!run->FramesWhileWaiting([&] { return run->Game().Meta()->Profile().has_value(); }))
            throw std::runtime_error("the profile never came");
    }
    // Members are destroyed in reverse order, so the game goes first, then the peer it talks to,
    // then the folder. Keep `run` last.
    TempFolder folder;
    ScriptedPeer peer;
    std::unique_ptr<DirectorRun> run;
};

TEST(DirectorSlots, BattleWithoutAProfileToastsAndSignsInAgain) {
    DirectorRun run({.Step = 0.05});
    ASSERT_TRUE(run.Home().Visible());
    run.Game().Battle();
    EXPECT_FALSE(run.Game().Mode().online);
    EXPECT_TRUE(run.Home().Visible());
    const std::string toast = HomeToast(run.Home());
    EXPECT_FALSE(toast.empty());
    const std::optional<std::string>& error = run.Game().Meta()->Error();
    // Sign-in may already have failed or may still be under way, so the expected toast is the
    // service's error if there is one and the waiting text otherwise.
    EXPECT_EQ(toast, error.value_or("Still signing in\u2026"));
}

TEST(DirectorSlots, BattleWithAProfileGoesOnlineToTheServerInUse) {
    // The script answers with "queued" and no start line, which holds the menu at the search for
    // an opponent.
    SignedIn s([](const LineSessionPtr& session, const std::string& line) {
        if (line.rfind("join ", 0) == 0) session->Send("queued");
    });
    DirectorRun& run = *s.run;
    run.Game().Battle();
    EXPECT_FALSE(run.Home().Visible());
    EXPECT_TRUE(run.Game().Mode().online);
    EXPECT_TRUE(run.MenuShown());
    // No frame has run since Battle(), so the peer's answer cannot have changed the status yet.
    EXPECT_EQ(run.MenuStatus(), "Connecting\u2026");
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.MenuStatus() == "Looking for an opponent\u2026"; }));
    EXPECT_EQ(s.peer.LinesOf("join").size(), 1u);
    // The menu's Cancel leaves online play for the home screens.
    run.Tap(run.Centre("cancel"));
    EXPECT_FALSE(run.Game().Mode().online);
    EXPECT_TRUE(run.Home().Visible());
    EXPECT_FALSE(run.MenuShown());
}

TEST(DirectorSlots, BattleAgainstAServerOfOtherRulesShowsTheUpdateSheet) {
    SignedIn s;
    DirectorRun& run = *s.run;
    // The reply has to be in place before CheckVersion() asks for it.
    s.peer.Service().Reply("GET /api/web/version", {.Body = R"({"rules":2})"});
    run.Game().Meta()->CheckVersion();
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.Game().Meta()->ServerRules() == 2; }));
    // Hidden by hand, so that finding the sheet open afterwards is due to Battle() and not to the
    // version check.
    HomeTestAccess::Popup(run.Home()).SetHidden(true);
    run.Game().Battle();
    EXPECT_FALSE(run.Game().Mode().online);
    EXPECT_TRUE(run.Home().Visible());
    EXPECT_FALSE(HomeTestAccess::Popup(run.Home()).Hidden());
    EXPECT_TRUE(s.peer.LinesOf("join").empty());
}

TEST(DirectorSlots, PracticeLeavesHomeForAMatchSeededByTheTickCounter) {
    DirectorRun run({.Step = 0.05, .TickCount = 77});
    // The menu is opened first so that its being closed afterwards says something about
    // Practice().
    run.Hud().ShowMenu(true, "x");
    run.Game().Practice();
    EXPECT_FALSE(run.Home().Visible());
    EXPECT_FALSE(run.MenuShown());
    ASSERT_TRUE(run.Game().Mode().match);
    EXPECT_EQ(run.Game().Mode().seed, 77u);
    EXPECT_TRUE(run.Game().Mode().bot);
}

TEST(DirectorSlots, ANewServerIsTakenOnlyWhenTheClientCanReadIt) {
    SignedIn s;
    DirectorRun& run = *s.run;
    const std::string before = run.Game().Mode().serverUrl;
    run.Game().ServerChanged("no address at all");
    EXPECT_EQ(HomeToast(run.Home()), "That is not a server address");
    EXPECT_EQ(run.Game().Mode().serverUrl, before);
    EXPECT_EQ(run.Settings().GetString("server"), before);

    // Another path on the same host: the client reads it, the service signs in again.
    const std::string other = before + "-again";
    run.Game().ServerChanged(other);
    EXPECT_EQ(run.Game().Mode().serverUrl, other);
    // A new store reads the file itself, which shows that the address was saved and not just held
    // in memory.
    EXPECT_EQ(Engine::SettingsStore(s.folder.Path() / "config").GetString("server"), other);
    ASSERT_TRUE(
        run.FramesWhileWaiting([&] { return HomeToast(run.Home()) == "Signed in to the new server"; }));
}

TEST(DirectorSlots, TheHeroTappedWhooshes) {
    DirectorRun run({.Step = 0.05});
    // Drops the sounds recorded during startup, so the last one played belongs to the tap.
    run.Audio().Clear();
    run.Game().HeroTapped();
    const auto plays = run.Audio().Of(AudioCall::PlayOnce);
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().clip, run.Game().Sounds()->Clip(Arena::Sound::Whoosh));
    EXPECT_FLOAT_EQ(plays.back().volume, 0.6f);
}

// The end screen's button: home after a match played from the home screens; in a tool run the next
// practice match at once.
TEST(DirectorSlots, PlayAgainGoesHomeOrStraightIntoTheNextMatch) {
    // Command-line arguments, and whether the button should lead home.
    struct Row {
        std::vector<std::string> Args;
        bool Home;
    };
    for (const Row& r : std::vector<Row>{{{}, true}, {{"-autoplay", "-seed", "3"}, false}}) {
        DirectorRun run({.Args = r.Args, .Step = 0.125, .TickCount = 3});
        // Four times speed on frames of 0.125 s covers half a second of game time per frame, so a
        // whole match fits in the frame limit.
        run.Host().SetTimeScale(4);
        if (r.Home) run.Game().Practice();
        ASSERT_TRUE(run.FramesUntil([&] { return run.Game().Times().resultShown; }, 100000));
        // The button shows once the end screen's timeline has run.
        run.Host().SetTimeScale(1);
        auto& again = *HudInside::End(run.Hud()).againButton;
        ASSERT_TRUE(run.FramesUntil([&] { return !again.Hidden() && again.Style().Opacity >= 1; }, 200));
        EXPECT_EQ(again.Text(), r.Home ? "Continue" : "Play again");
        // Holding the old match keeps its memory in use, so the new match cannot get the same
        // address and the pointer comparison below is reliable.
        const std::shared_ptr<Sim::Match> ended = run.Game().Mode().match;
        run.Tap(run.Centre("again"));
        EXPECT_EQ(run.Home().Visible(), r.Home);
        EXPECT_TRUE(HudInside::End(run.Hud()).end->Hidden());
        if (r.Home) {
            EXPECT_FALSE(run.Game().Mode().match);
        } else {
            ASSERT_TRUE(run.Game().Mode().match);
            EXPECT_NE(run.Game().Mode().match, ended);
            EXPECT_EQ(run.Match().Tick, 0);
        }
    }
}

} // namespace
} // namespace Quildor::Testing
