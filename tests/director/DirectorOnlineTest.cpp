/*
 * Drives a director through online play and checks the state it leaves behind: mode, times,
 * settings, gestures and the lines it sends. Server lines reach the game in two ways. Some tests
 * call OnlineWithoutConnection and then hand lines straight to the game, a start or resume line
 * first and ticks, rewards or a denial after it; other tests let it connect to a ScriptedPeer and
 * read what arrives there. An online match advances on published ticks, so a test supplies them
 * and then runs frames until the state it wants is reached.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CredentialStore.h"
#include "engine/core/SettingsStore.h"
#include "net/Wire.h"
#include "sim/MatchRunner.h"
#include "tests/director/ArenaGameTestAccess.h"
#include "tests/director/DirectorFixture.h"
#include "tests/director/ScriptedPeer.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Access = ArenaGameTestAccess;
using Arena::ArenaGame;

// Both sides get the same deck, the match is m1 with seed 5, and the rejoin token is tok, which
// the desync test expects back. The names go by player index: with `you` at 1 the opponent is the
// first name, Aiko. Callers append a tick and a dash to make a resume line.
std::string StartLine(std::string_view verb = "start", int you = 0) {
    const std::vector<int> deck = Sim::MatchRunner::Deck(ArenaGame::PlayerDeck);
    return Sim::Net::Wire::Start(verb, "m1", 5, you, 3, "tok", deck, deck, "Aiko", "Ren");
}

// Starts after the latest tick received, so repeated calls leave no gap and send no tick twice:
// with 40 as the latest, a `last` of 42 sends 41 and 42, and a `last` of 40 sends nothing.
void PublishTo(ArenaGame& game, int last) {
    for (int t = Access::Lockstep(game).Latest() + 1; t <= last; ++t)
        Access::Line(game, "tick " + std::to_string(t) + " -");
}

TEST(DirectorOnline, AStartLineReplacesThePracticeMatchAndItsBot) {
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    game.NewPractice(3);
    // Without a bot at this point, its absence after the start line would prove nothing.
    ASSERT_TRUE(game.Mode().bot);
    Access::OnlineWithoutConnection(game);
    Access::Line(game, StartLine("start", 1));
    EXPECT_FALSE(game.Mode().bot);
    EXPECT_EQ(game.Mode().local, 1);
    EXPECT_EQ(game.Mode().opponentName, "Aiko");
    EXPECT_EQ(game.Mode().seed, 5u);
    // Compares pointers: the game must show the very match that the lockstep client steps, or the
    // screen would stand still while the client moves on.
    EXPECT_EQ(game.Mode().match, Access::Lockstep(game).Match());
    EXPECT_FLOAT_EQ(game.Times().countdown, ArenaGame::CountdownTime);
}

TEST(DirectorOnline, AResumedMatchHasNoCountdownAndStartsAtTheServersTime) {
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    Access::OnlineWithoutConnection(game);
    // Tick 400 at 20 ticks a second gives the 20 s of match time expected below.
    Access::Line(game, StartLine("resume") + " 400 -");
    EXPECT_EQ(run.Match().Tick, 400);
    EXPECT_EQ(game.Times().countdown, -1);
    EXPECT_FLOAT_EQ(game.Times().matchTime, 20);
    run.Frame();
    // No "goal" lesson without a countdown, queued or shown.
    EXPECT_TRUE(game.Teaching().queue.empty());
    EXPECT_FALSE(run.Settings().HasKey("lesson.goal"));
    EXPECT_FALSE(run.Hud().Hinting());
}

TEST(DirectorOnline, ARefusedRejoinEndsOnlinePlayAndTheMatchIsNeverSteppedOffline) {
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    game.NewPractice(3);
    Access::OnlineWithoutConnection(game);
    Access::Line(game, StartLine());
    run.FramesUntil([&] { return game.Times().countdown <= 0; });
    PublishTo(game, 40);
    run.Frames(20);
    const int tick = run.Match().Tick;
    // A match still at tick 0 would pass the last check without having been stepped at all.
    ASSERT_GT(tick, 0);
    Access::Line(game, "denied 0 unknown_match");
    EXPECT_FALSE(game.Mode().online);
    ASSERT_TRUE(game.Mode().match);
    EXPECT_FALSE(run.Match().Ended);
    // 100 frames of 0.05 s make 5 s, room for about 100 ticks if the director went on stepping the
    // match by itself.
    run.Frames(100);
    EXPECT_EQ(run.Match().Tick, tick);
}

TEST(DirectorOnline, RewardTextsComeAtOnceBeforeTheEndAndWaitForTheResultScreenAfterIt) {
    // One reward line and the texts it must produce. Stamps is -1 when the line ends before its
    // stamp count.
    struct Row {
        std::string Line;
        std::string Extra, Chest, Note;
        int Stamps;
    };
    // A dash as the chest gives no chest and no chest text. In the third row the 1 after the 10
    // replaces the amounts with the refusal text and drops the golden chest, while the final 2
    // still sets the stamps. In the last row 20, 1, 50 and 100 become the first win, rally, gem
    // and welcome amounts, and the card list is split at its comma.
    const std::vector<Row> rows = {
        {"reward 30 120 taiko 1530", "+30 Vadeve  \u00b7  +120 coins\nTaiko Chest!", "taiko",
         "Roreduv Ador stamps", -1},
        {"reward -25 0 - 980", "-25 Vadeve  \u00b7  +0 coins", "", "Roreduv Ador stamps", -1},
        {"reward 0 5 golden 10 1 2", "No rewards: you already beat this player 3 times today", "",
         "Roreduv Ador stamps", 2},
        {"reward 8 40 odd 9 0 3 10 20 1 50 100 kappa,tengu-tower 1",
         "+8 Vadeve  \u00b7  +40 coins\nPaper Lantern Chest!", "odd",
         "First win of the day +20  \u00b7  Stamp rally +1  \u00b7  Rally card done: +50 gems  \u00b7  "
         "Welcome +100  "
         "\u00b7  Welcome chest: 3 min  \u00b7  New card: Kappa  \u00b7  New card: Tengu",
         3},
    };
    for (const Row& r : rows) {
        // A fresh run for each row, so that no text from an earlier reward can satisfy a later
        // row.
        DirectorRun run({.Step = 0.05});
        ArenaGame& game = run.Game();
        Access::OnlineWithoutConnection(game);
        Access::Line(game, StartLine());
        Access::Line(game, r.Line);
        EXPECT_EQ(game.Times().endExtra, r.Extra) << r.Line;
        EXPECT_EQ(game.Times().endChest, r.Chest) << r.Line;
        EXPECT_EQ(game.Times().endStampNote, r.Note) << r.Line;
        EXPECT_EQ(game.Times().endStamps, r.Stamps) << r.Line;
        EXPECT_FALSE(game.Times().endExtraWaiting) << r.Line;
    }
    // Between the end and the result screen the texts wait for the screen.
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    Access::OnlineWithoutConnection(game);
    Access::Line(game, StartLine());
    // Enough ticks for the whole match, since it cannot reach its end on ticks that were not
    // published.
    PublishTo(game, 7000);
    run.FramesUntil([&] { return run.Match().Ended; }, 5000);
    // The reward has to arrive after the director has noted the end but before the result screen
    // shows; this makes sure of the first half.
    ASSERT_GE(game.Times().endAt, 0);
    Access::Line(game, rows[0].Line);
    EXPECT_TRUE(game.Times().endExtraWaiting);
    run.FramesUntil([&] { return game.Times().resultShown; }, 500);
    EXPECT_FALSE(game.Times().endExtraWaiting);
}

TEST(DirectorOnline, ChestTitles) {
    struct Row {
        const char* Kind;
        const char* Title;
    };
    // Kinds match exactly, including case: "Taiko" falls back to the paper chest just as the empty
    // kind does.
    for (const Row& r : std::vector<Row>{{"taiko", "Taiko Chest"},
                                         {"golden", "Golden Shrine Chest"},
                                         {"mikoshi", "Mikoshi Chest"},
                                         {"paper", "Paper Lantern Chest"},
                                         {"", "Paper Lantern Chest"},
                                         {"Taiko", "Paper Lantern Chest"}})
        EXPECT_EQ(ArenaGame::ChestTitle(r.Kind), r.Title) << r.Kind;
}

// The account stored for one server's service is offered to that server alone: connecting to
// another host first moves the meta client there, which holds no account for it.
TEST(DirectorOnline, TheHelloLineGoesOnlyToTheServerItsAccountBelongsTo) {
    ScriptedPeer own, other;
    TempFolder home;
    {
        // The inner block saves both stores and lets go of them before the DirectorRun opens the
        // same folder.
        Engine::SettingsStore settings(home.Path() / "config");
        // The account key uses the http form of the host and port without the path, so a remainder
        // of "5000/x" is cut at the slash to "5000".
        const std::string port = own.Url().substr(std::string("ws://127.0.0.1:").size());
        const std::string base = "http://127.0.0.1:" + port.substr(0, port.find('/'));
        settings.SetString("server", own.Url());
        settings.SetString("acct:" + base + ":id", "acc-a");
        ASSERT_TRUE(settings.Save());
        Engine::CredentialStore credentials(home.Path() / "state");
        ASSERT_TRUE(credentials.Store("acct:" + base + ":secret", "s3cret"));
    }
    LogCapture log;
    DirectorRun run({.Step = 0.05, .Home = home.Path()});
    ArenaGame& game = run.Game();

    // The spaces around the address must be gone from the URL that is used and stored.
    game.Online(" " + other.Url() + " ");
    // The ping follows the hello and join lines, so once it is here a missing hello really was not
    // sent, rather than still being on its way.
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return !other.LinesOf("ping").empty(); }));
    EXPECT_TRUE(other.LinesOf("hello").empty());
    ASSERT_FALSE(other.Lines().empty());
    EXPECT_EQ(other.Lines().front().rfind("join ", 0), 0u) << other.Lines().front();
    EXPECT_EQ(game.Mode().serverUrl, other.Url());
    EXPECT_EQ(run.Settings().GetString("server"), other.Url());

    // Text that is no address changes nothing.
    game.Online("not an address");
    EXPECT_EQ(game.Mode().serverUrl, other.Url());
    EXPECT_EQ(run.Settings().GetString("server"), other.Url());

    game.Online(own.Url());
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return !own.LinesOf("ping").empty(); }));
    // The order matters as well as the content: the account is presented before the join.
    const std::vector<std::string> lines = own.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "hello acc-a s3cret");
    EXPECT_EQ(lines[1].rfind("join ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("ping ", 0), 0u);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// A card played online goes to the server as a numbered play line and stays in flight on its cell
// until its tick comes, 2.5 s at most; the same card cannot be sent again within a second, another
// card can. Without a connection the play is refused.
TEST(DirectorOnline, PlaysGoToTheServerAndStayInFlightUntilTheirTickOrTwoAndAHalfSeconds) {
    ScriptedPeer peer([](const LineSessionPtr& s, const std::string& line) {
        if (line.rfind("join ", 0) != 0) return;
        s->Send(StartLine());
        // Ticks 0 to 599 are empty, so no tick ever carries the plays made below, and a card can
        // leave flight only by running out of time.
        for (int t = 0; t < 600; ++t) s->Send("tick " + std::to_string(t) + " -");
    });
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    game.StartOnline(peer.Url());
    ASSERT_TRUE(run.FramesWhileWaiting(
        [&] { return game.Mode().match && game.Times().countdown <= 0 && run.Match().Tick > 500; }));
    // `hand` refers to the match's own hand, while the two ids are copies that stay the same when
    // that hand changes.
    const auto& hand = run.Match().Players[0].Hand;
    const int first = hand[0], second = hand[1];
    const Engine::Vec2i at = game.Snap(first, {5, 10});
    const Engine::Vec2i other = game.Snap(second, {12, 10});

    ASSERT_TRUE(game.TryPlay(first, {5, 10}));
    EXPECT_EQ(game.Gestures().flightCard, first);
    EXPECT_EQ(game.Gestures().flightCell, at);
    EXPECT_FALSE(game.TryPlay(first, {6, 10}));
    // Ten frames are half a second, still inside the one-second block on the same card.
    run.Frames(10);
    EXPECT_FALSE(game.TryPlay(first, {6, 10}));
    ASSERT_TRUE(game.TryPlay(second, {12, 10}));
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return peer.LinesOf("play").size() >= 2; }));
    // The numbers 1 and 2 show that the refused attempts in between neither sent a line nor used
    // up a number.
    EXPECT_EQ(peer.LinesOf("play"),
              (std::vector<std::string>{Sim::Net::Wire::Play(1, first, at.x, at.y),
                                        Sim::Net::Wire::Play(2, second, other.x, other.y)}));
    // There is one flight slot, and the later play takes it over from the first card.
    EXPECT_EQ(game.Gestures().flightCard, second);

    // The second card's tick never comes: 2.5 s after it was sent it is no longer in flight.
    const float sentAt = game.Gestures().flightAt;
    ASSERT_TRUE(run.FramesUntil([&] { return game.Gestures().flightCard < 0; }, 200));
    // Flight is timed on the unscaled clock. At 0.05 s a frame, the upper bound leaves room for
    // the frame that notices the limit.
    EXPECT_GT(static_cast<float>(run.Host().UnscaledTime()) - sentAt, 2.5f);
    EXPECT_LT(static_cast<float>(run.Host().UnscaledTime()) - sentAt, 2.6f);
    // A second after it was sent, the first card may go again.
    EXPECT_TRUE(game.TryPlay(first, {5, 10}));

    // This match is running with its countdown over and ticks supplied, so the missing connection
    // is what refuses the play.
    DirectorRun offline({.Step = 0.05});
    Access::OnlineWithoutConnection(offline.Game());
    Access::Line(offline.Game(), StartLine());
    PublishTo(offline.Game(), 200);
    offline.FramesUntil([&] { return offline.Game().Times().countdown <= 0; });
    EXPECT_FALSE(offline.Game().TryPlay(offline.Match().Players[0].Hand[0], {5, 10}));
    EXPECT_EQ(offline.Toast(), "Not connected");
    EXPECT_EQ(offline.Game().Gestures().flightCard, -1);
}

// A desync: the connection is aborted, a new one opens a second later with the rejoin token, and
// the resume line rebuilds the match.
TEST(DirectorOnline, ADesyncRejoinsThroughANewConnection) {
    ScriptedPeer peer([](const LineSessionPtr& s, const std::string& line) {
        if (line.rfind("join ", 0) == 0) {
            s->Send(StartLine());
            for (int t = 0; t < 200; ++t) s->Send("tick " + std::to_string(t) + " -");
        }
        // No ticks follow the resume line, so the match stays at 150 however many frames pass
        // before it is checked.
        if (line == "rejoin tok") s->Send(StartLine("resume") + " 150 -");
    });
    LogCapture log;
    DirectorRun run({.Step = 0.05});
    ArenaGame& game = run.Game();
    game.StartOnline(peer.Url());
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return game.Mode().match && run.Match().Tick > 20; }));
    peer.Send("desync");
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return !peer.LinesOf("rejoin").empty(); }));
    EXPECT_EQ(peer.Opened(), 2);
    EXPECT_TRUE(log.Contains("Quildor online: desync reported at tick "));
    EXPECT_TRUE(log.Contains("rejoining"));
    // The peer sees the rejoin before the game has read the answer, so the resume needs a wait of
    // its own.
    ASSERT_TRUE(run.FramesWhileWaiting([&] { return log.Contains("Quildor online: resume m1"); }));
    EXPECT_EQ(run.Match().Tick, 150);
    EXPECT_TRUE(game.Mode().online);
    EXPECT_EQ(game.Times().countdown, -1);
}

} // namespace
} // namespace Quildor::Testing
