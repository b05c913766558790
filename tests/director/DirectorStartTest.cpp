/*
 * Checks what the director has settled by the time a DirectorRun is constructed: mode, seed, bot
 * level, time scale and server address. No frame is run, so a LogCapture has to exist before the
 * run to catch the startup lines. Stored settings are saved to a temporary home first, and the run
 * is then pointed at it. PracticeLine rebuilds the expected log text from the simulation's own
 * deck code.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

// The practice line the director logs, from the decks a match of that seed and level deals.
std::string PracticeLine(std::uint32_t seed, int level) {
    // The bot's deck comes from a generator of its own, seeded with the match seed XORed with this
    // constant. The director has to derive it in the same way, or the decks in the two lines
    // differ.
    Sim::Rng rng(seed ^ 0x5bd1e995u);
    const std::vector<int> bot = Sim::Decks::ForBot(level, rng);
    // The decks are described as the match holds them, with the player in seat 0 and the bot in
    // seat 1.
    const Sim::Match m(seed, Sim::MatchRunner::Deck(ArenaGame::PlayerDeck), bot);
    return "Quildor arena: practice match " + std::to_string(seed) + ", you " +
           Sim::Decks::Describe(m.Players[0].Deck) + " vs bot " + Sim::Decks::Describe(m.Players[1].Deck);
}

TEST(DirectorStart, CommandLinesChooseTheModeAndTheToolModesPlayTheHardestBot) {
    // Match tells whether a match is already set up at startup; Tool can be true without it, as in
    // the "-home" row.
    struct Row {
        std::vector<std::string> Args;
        bool Tool, Match;
        std::uint32_t Seed;
    };
    const std::vector<Row> rows = {
        {{}, false, false, 1000},
        {{"-stats", "-seed", "5"}, false, false, 5},
        {{"-seed", "42", "-autoplay"}, true, true, 42},
        {{"-dragtest", "-seed", "7"}, true, true, 7},
        {{"-snapshot", "/tmp/x-{n}.png", "-seed", "8"}, true, true, 8},
        // The tick counter seeds a tool match without "-seed".
        {{"-autoplay"}, true, true, 1000},
        // "-home" with a list shows the home screens even in a tool mode.
        {{"-snapshot", "/tmp/x.png", "-home", "0,2"}, true, false, 1000},
    };
    for (const Row& r : rows) {
        LogCapture log;
        DirectorRun run({.Args = r.Args});
        ArenaGame& game = run.Game();
        EXPECT_EQ(game.ToolMode(), r.Tool) << r.Args.size();
        EXPECT_EQ(game.Mode().match != nullptr, r.Match) << r.Args.size();
        EXPECT_EQ(game.CommandLine().seed, r.Seed);
        // Without a match there is no bot, level or practice line to compare, so these rows end
        // here.
        if (!r.Match) continue;
        EXPECT_EQ(game.Mode().seed, r.Seed);
        // Level 2 belongs to the tool modes and comes with ladder off, unlike a practice match
        // started from home, which takes the stored level.
        EXPECT_EQ(game.Mode().level, 2);
        EXPECT_FALSE(game.Mode().ladder);
        EXPECT_EQ(game.Mode().opponentName, "Bot · Hard");
        EXPECT_TRUE(log.Contains(PracticeLine(r.Seed, 2))) << PracticeLine(r.Seed, 2);
    }
}

TEST(DirectorStart, APracticeMatchFromHomePlaysTheLadderLevel) {
    for (int level : {0, 1, 2}) {
        TempFolder home;
        {
            // The level has to be on disk before the run is constructed, since the run opens its
            // own store on this folder.
            Engine::SettingsStore settings(home.Path() / "config");
            settings.SetInt("practiceLevel", level);
            ASSERT_TRUE(settings.Save());
        }
        LogCapture log;
        DirectorRun run({.Home = home.Path()});
        // The seed is passed in directly, so the logged decks must be those of seed 99 at the
        // stored level.
        run.Game().NewPractice(99);
        EXPECT_EQ(run.Game().Mode().level, level);
        EXPECT_TRUE(run.Game().Mode().ladder);
        EXPECT_EQ(run.Game().Mode().opponentName, ArenaGame::LevelNames[static_cast<std::size_t>(level)]);
        EXPECT_TRUE(log.Contains(PracticeLine(99, level)));
        EXPECT_EQ(run.Game().Mode().bot->Settings(), Sim::BotSettings::Practice(level));
        // Seat 1 is the bot's, matching the "vs bot" half of the practice line.
        EXPECT_EQ(run.Game().Mode().bot->Player(), 1);
    }
}

TEST(DirectorStart, TheTimeScaleOptionSetsTheHostsScaleAndBadValuesLeaveIt) {
    struct Row {
        std::string Value;
        float Scale;
    };
    // Zero is a valid scale and is taken as it is. Negative, non-finite and non-numeric values
    // leave the host at 1.
    for (const Row& r : std::vector<Row>{{"4", 4}, {"0", 0}, {"nan", 1}, {"-2", 1}, {"inf", 1}, {"x", 1}}) {
        DirectorRun run({.Args = {"-timescale", r.Value}});
        EXPECT_EQ(run.Host().TimeScale(), r.Scale) << r.Value;
    }
}

// ServerText is what makes this a public build here. Its address beats both the "-online" argument
// and the stored setting, and its trailing newline must not end up in the address.
TEST(DirectorStart, ThePublicBuildRefusesOtherServersAndForgetsTheStoredOne) {
    TempFolder home;
    {
        Engine::SettingsStore settings(home.Path() / "config");
        settings.SetString("server", "ws://10.9.9.9:5080/play");
        ASSERT_TRUE(settings.Save());
    }
    LogCapture log;
    DirectorRun run({.Args = {"-online", "ws://10.1.1.1:5080/play", "-autoplay"},
                     .Home = home.Path(),
                     .ServerText = "wss://play.example.org/play\n"});
    EXPECT_TRUE(
        log.Contains("Quildor: this build only plays on wss://play.example.org/play; ignoring -online "
                     "ws://10.1.1.1:5080/play"));
    // The refused argument is removed from the parsed command line as well, so later readers of
    // argUrl do not find it.
    EXPECT_FALSE(run.Game().CommandLine().argUrl);
    EXPECT_EQ(run.Game().Mode().serverUrl, "wss://play.example.org/play");
    // The meta client's base is derived from the play address: wss becomes https, the path is
    // dropped and the port is written out, 443 when none is given.
    EXPECT_EQ(run.Game().Meta()->Base(), "https://play.example.org:443");
    // Still a tool mode through "-autoplay".
    EXPECT_TRUE(run.Game().ToolMode());
    // A second store is opened on the folder while the run is still alive, so the key must already
    // be gone from disk and not just from the run's memory.
    EXPECT_FALSE(Engine::SettingsStore(home.Path() / "config").HasKey("server"));
}

// The order of choice is a readable "-online" address, then a readable stored one, then the local
// default. An unreadable candidate is logged and the next one is tried.
TEST(DirectorStart, ServerAddressesTheMetaClientCannotReadGiveWay) {
    struct Row {
        // With nullopt no settings are written at all, which stands for a first start.
        std::optional<std::string> Stored;
        std::vector<std::string> Args;
        std::string Url, Logged;
        bool ArgKept;
    };
    const std::vector<Row> rows = {
        // A developer build uses the stored address.
        {"ws://10.1.2.3:5080/play", {}, "ws://10.1.2.3:5080/play", "", false},
        {std::nullopt, {}, "ws://127.0.0.1:5080/play", "", false},
        // A stored address that is not one gives the default.
        {"not a server",
         {},
         "ws://127.0.0.1:5080/play",
         "Quildor: the stored server not a server is not a server address; using ws://127.0.0.1:5080/play",
         false},
        // A readable "-online" address wins over the stored one.
        {"ws://10.1.2.3:5080/play",
         {"-online", "ws://10.4.4.4:6000/play"},
         "ws://10.4.4.4:6000/play",
         "",
         true},
        // One the client cannot read is dropped like a refused one, and the stored one serves.
        {"ws://10.1.2.3:5080/play",
         {"-online", "::bad::", "-autoplay"},
         "ws://10.1.2.3:5080/play",
         "Quildor: that is not a server address; ignoring -online ::bad::",
         false},
    };
    for (const Row& r : rows) {
        TempFolder home;
        if (r.Stored) {
            Engine::SettingsStore settings(home.Path() / "config");
            settings.SetString("server", *r.Stored);
            ASSERT_TRUE(settings.Save());
        }
        LogCapture log;
        DirectorRun run({.Args = r.Args, .Home = home.Path()});
        EXPECT_EQ(run.Game().Mode().serverUrl, r.Url) << r.Url;
        // Whichever address wins, the meta client must be able to derive a base from it, even
        // after a bad candidate.
        EXPECT_TRUE(run.Game().Meta()->Base().has_value()) << r.Url;
        // A dropped argument must also be cleared from the command line, as in the last row, where
        // the stored address serves instead.
        EXPECT_EQ(run.Game().CommandLine().argUrl.has_value(), r.ArgKept) << r.Url;
        if (!r.Logged.empty()) {
            EXPECT_TRUE(log.Contains(r.Logged)) << r.Logged;
        }
    }
}

} // namespace
} // namespace Quildor::Testing
