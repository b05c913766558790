#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/Wire.h"
#include "sim/MatchRunner.h"
#include "tests/director/ArenaGameTestAccess.h"
#include "tests/director/DirectorFixture.h"
#include "tests/director/ScriptedPeer.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using Access = ArenaGameTestAccess;
using Arena::ArenaGame;

std::string StartLine(std::string_view verb = "start", int you = 0) {
    const std::vector<int> deck = Sim::MatchRunner::Deck(ArenaGame::PlayerDeck);
    return Sim::Net::Wire::Start(verb, "m1", 5, you, 3, "tok", deck, deck, "Aiko", "Ren");
}

// What the player sees on the HUD after the server's lines, read by the director in turn.
TEST(DirectorVerbs, EachVerbShowsOnTheHud) {
    struct Row {
        std::vector<std::string> Lines;
        bool Menu;
        std::string MenuText, Status, Toast;
    };
    const std::string start = StartLine();
    const std::vector<Row> rows = {
        {{"queued"}, true, "Looking for an opponent\u2026", "", ""},
        {{"queued", start}, false, "", "", ""},
        {{start, StartLine("resume") + " 40 -"}, false, "", "", "Back in the match"},
        {{start, "peer gone"}, false, "", "Ren lost the connection\u2026", ""},
        {{start, "peer gone", "peer back"}, false, "", "", "Ren is back"},
        {{start, "denied 0 too_soon"}, false, "", "", "too soon"},
        {{start, "denied 0 unknown_match"}, true, "The match is over.", "", "That match is over"},
    };
    for (const Row& r : rows) {
        DirectorRun run({.Step = 0.05});
        ArenaGame& game = run.Game();
        Access::OnlineWithoutConnection(game);
        run.Hud().ShowMenu(true, "");
        for (const std::string& line : r.Lines) Access::Line(game, line);
        const std::string what = r.Lines.back();
        EXPECT_EQ(run.MenuShown(), r.Menu) << what;
        if (r.Menu) {
            EXPECT_EQ(run.MenuStatus(), r.MenuText) << what;
        }
        EXPECT_EQ(run.Status(), r.Status) << what;
        EXPECT_EQ(run.Toast(), r.Toast) << what;
        if (r.Lines.front() == start) {
            EXPECT_EQ(HudInside::Frame(run.Hud()).enemyName->Text(), "Ren") << what;
            EXPECT_EQ(HudInside::Frame(run.Hud()).ownName->Text(), "You") << what;
        }
    }
}

// A server of other rules: online play ends on the home screens with the update sheet.
TEST(DirectorVerbs, AnUpdateLineGoesHomeToTheUpdateSheet) {
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    run.Home().Show(false);
    Access::OnlineWithoutConnection(game);
    Access::Line(game, StartLine());
    Access::Line(game, "update 2");
    EXPECT_FALSE(game.Mode().online);
    EXPECT_FALSE(game.Mode().match);
    EXPECT_TRUE(run.Home().Visible());
    EXPECT_FALSE(HomeTestAccess::Popup(run.Home()).Hidden());
    EXPECT_FALSE(run.MenuShown());
}

// Emotes: offline the player's own shows at once; online only the server's echo shows one, the
// player's own or the opponent's by its seat.
TEST(DirectorVerbs, EmotesShowOfflineAtOnceAndOnlineOnlyOnTheEcho) {
    DirectorRun run({.Step = 0.05, .TickCount = 3, .UiPictures = {"emote-nice"}});
    ArenaGame& game = run.Game();
    auto& bubbles = HudInside::Emotes(run.Hud()).bubbles;
    game.Practice();
    game.Emote("emote-nice");
    EXPECT_GE(bubbles[0].t, 0);
    EXPECT_LT(bubbles[1].t, 0);

    DirectorRun online({.Step = 0.05, .UiPictures = {"emote-nice"}});
    auto& shown = HudInside::Emotes(online.Hud()).bubbles;
    Access::OnlineWithoutConnection(online.Game());
    Access::Line(online.Game(), StartLine("start", 1));
    online.Game().Emote("emote-nice");
    EXPECT_LT(shown[0].t, 0);
    Access::Line(online.Game(), "emote 0 emote-nice");
    EXPECT_LT(shown[0].t, 0);
    EXPECT_GE(shown[1].t, 0);
    Access::Line(online.Game(), "emote 1 emote-nice");
    EXPECT_GE(shown[0].t, 0);
}

// Connecting from the HUD's menu keeps the practice match on screen until the server's start line:
// it still takes the player's plays and shows the player's emotes at once.
TEST(DirectorVerbs, APracticeMatchKeptWhileConnectingTakesPlaysAndEmotesOffline) {
    DirectorRun run({.Step = 0.05, .TickCount = 3, .UiPictures = {"emote-nice"}});
    ArenaGame& game = run.Game();
    game.Practice();
    run.PastCountdown();
    Access::OnlineWithoutConnection(game);
    ASSERT_TRUE(run.FramesUntil([&] { return run.Match().Players[0].Energy >= 10000; }, 2000));

    game.Emote("emote-nice");
    EXPECT_GE(HudInside::Emotes(run.Hud()).bubbles[0].t, 0);

    const int card = run.Match().Players[0].Hand[0];
    ASSERT_TRUE(game.TryPlay(card, {5, 10}));
    EXPECT_NE(run.Toast(), "Not connected");
    ASSERT_EQ(game.Steps().pending.size(), 1u);
    // The same card cannot wait twice for one tick, as in any practice match.
    EXPECT_FALSE(game.TryPlay(card, {6, 10}));
    const int tick = run.Match().Tick;
    run.FramesUntil([&] { return run.Match().Tick > tick; });
    const auto& log = game.Steps().log;
    EXPECT_EQ(std::count(log.begin(), log.end(), Sim::TimedInput{tick, {0, card, 5, 10}}), 1);
}

// A practice match that plays on to its end under the connecting menu ends as a practice match:
// logged as one, and its result moves the ladder.
TEST(DirectorVerbs, APracticeMatchEndingWhileConnectingCountsForTheLadder) {
    LogCapture log;
    DirectorRun run({.Step = 0.1, .TickCount = 3});
    run.Host().SetTimeScale(2.5f);
    ArenaGame& game = run.Game();
    game.Practice();
    Access::OnlineWithoutConnection(game);
    ASSERT_TRUE(run.FramesUntil([&] { return run.Match().Ended; }, 100000));
    EXPECT_TRUE(log.Contains("Quildor arena: practice match 3 ended at tick "));
    const int winner = run.Match().Winner;
    EXPECT_EQ(run.Settings().GetInt("practiceLevel", 0), winner == 0 ? 1 : 0);
    EXPECT_EQ(run.Settings().GetInt("practiceLosses", 0), winner == 1 ? 1 : 0);
}

// Reward texts before the end of the match go to the HUD at once, for its end screen.
TEST(DirectorVerbs, ARewardBeforeTheEndReachesTheHudAtOnce) {
    DirectorRun run({.Step = 0.05});
    Access::OnlineWithoutConnection(run.Game());
    Access::Line(run.Game(), StartLine());
    Access::Line(run.Game(), "reward 30 120 taiko 1530");
    const auto& end = HudInside::End(run.Hud());
    EXPECT_EQ(end.extraText, "+30 Vadeve  \u00b7  +120 coins\nTaiko Chest!");
    EXPECT_EQ(end.darumaDelta, 30);
    EXPECT_EQ(end.coinDelta, 120);
}

// A rejoin the server closes without resuming: the retries go on every second and the menu comes
// up with "Reconnecting…"; its Cancel ends them and goes home.
TEST(DirectorVerbs, AFailedRejoinShowsTheReconnectingMenuAndCancelEndsTheRetries) {
    ScriptedPeer peer([](const LineSessionPtr& s, const std::string& line) {
        if (line.rfind("join ", 0) == 0) {
            s->Send(StartLine());
            for (int t = 0; t < 200; ++t) s->Send("tick " + std::to_string(t) + " -");
        }
        if (line == "rejoin tok") s->Close();
    });
    LogCapture log;
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    run.Home().Show(false);
    game.StartOnline(peer.Url());
    EXPECT_TRUE(run.MenuShown());
    EXPECT_EQ(run.MenuStatus(), "Connecting\u2026");
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return game.Mode().match && run.Match().Tick > 20; }));
    EXPECT_FALSE(run.MenuShown());
    peer.Send("desync");
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.Status() == "Reconnecting\u2026"; }));
    EXPECT_FALSE(run.MenuShown());
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.MenuShown(); }));
    EXPECT_EQ(run.MenuStatus(), "Reconnecting\u2026");
    EXPECT_EQ(peer.LinesOf("rejoin").size(), 1u);
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return peer.LinesOf("rejoin").size() >= 2; }));
    int lost = 0;
    for (const std::string& l : log.Lines())
        if (l.rfind("Quildor online: connection lost at tick ", 0) == 0) ++lost;
    EXPECT_EQ(lost, 1);

    run.Tap(run.Centre("cancel"));
    EXPECT_FALSE(game.Mode().online);
    EXPECT_FALSE(game.Connection().net);
    EXPECT_FALSE(game.Connection().lockstep);
    EXPECT_TRUE(run.Home().Visible());
    EXPECT_FALSE(run.MenuShown());
    const int opened = peer.Opened();
    for (int i = 0; i < 60; ++i) {
        run.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(peer.Opened(), opened);
}

// A line that cannot be read is logged and skipped; the lines after it still act. Pings go out
// on the first open frame and every 2 s of unscaled time after it.
TEST(DirectorVerbs, ABadLineIsSkippedAndPingsComeEveryTwoSeconds) {
    ScriptedPeer peer([](const LineSessionPtr& s, const std::string& line) {
        if (line.rfind("join ", 0) == 0) {
            s->Send("tick many -");
            s->Send("queued");
        }
    });
    LogCapture log;
    // Short frames: waiting for the network in real time moves the game's clock little.
    DirectorRun run({.Step = 0.005});
    run.Home().Show(false);
    run.Game().StartOnline(peer.Url());
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return run.MenuStatus() == "Looking for an opponent\u2026"; }));
    EXPECT_TRUE(log.Contains("Quildor online: bad line 'tick many -': "));
    ASSERT_EQ(peer.LinesOf("ping").size(), 1u);
    // 4.5 s more: pings at 2 and 4 s.
    for (int i = 0; i < 900; ++i) run.Frame();
    EXPECT_TRUE(WaitUntil([&] { return peer.LinesOf("ping").size() >= 3; }, std::chrono::seconds(5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(peer.LinesOf("ping").size(), 3u);
}

} // namespace
} // namespace Quildor::Testing
