/*
 * Runs the real game executable as a child process and watches it from outside, through its
 * output, its exit status and the settings it leaves. Each test starts the game, waits for a log
 * line that shows how far it has got, checks that it keeps running, then sends SIGTERM and expects
 * exit code 0.
 */
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "director/ArenaGame.h"
#include "engine/core/SettingsStore.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"
#include "tests/director/ChildProcess.h"
#include "tests/director/GameFolders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using namespace std::chrono_literals;

// The game headless, with settings, credentials and assets in folders of the test's own.
class GameBinary : public ::testing::Test {
protected:
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
        // The environment and the output file share the fixture's folder, which is new for each
        // test, so neither settings nor output carry over.
        return std::make_unique<ChildProcess>(QUILDOR_GAME_BINARY, args, GameEnvironment(folder.Path()),
                                              (folder.Path() / "output.txt").string());
    }

    TempFolder folder{"quildor-game"};
};

TEST_F(GameBinary, AnAutoplayRunPlaysItsPracticeMatchToTheEndAndQuitsCleanlyOnSigterm) {
    // At scale 8 a match of 180 s takes about 22.5 s, well within the 90 s limit below.
    auto game = Start({"-autoplay", "-seed", "42", "-timescale", "8"});
    // The same derivation as the director's: seed XOR constant for the bot's deck, and level 2
    // because autoplay is a tool mode.
    Sim::Rng rng(42u ^ 0x5bd1e995u);
    const std::vector<int> bot = Sim::Decks::ForBot(2, rng);
    const Sim::Match m(42, Sim::MatchRunner::Deck(Arena::ArenaGame::PlayerDeck), bot);
    const std::string practice = "Quildor arena: practice match 42, you " +
                                 Sim::Decks::Describe(m.Players[0].Deck) + " vs bot " +
                                 Sim::Decks::Describe(m.Players[1].Deck);
    ASSERT_TRUE(WaitUntil([&] { return game->OutputHas(practice); }, 20s, 20ms)) << game->Output();
    // Three minutes of play at eight times the speed.
    ASSERT_TRUE(WaitUntil([&] { return game->OutputHas("Quildor arena: practice match 42 ended at tick "); },
                          90s, 50ms))
        << game->Output();
    // A false result means the process is still running after 100 ms; the end of the match must
    // not end an autoplay run.
    EXPECT_FALSE(game->Wait(100ms)) << "quit by itself";
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(10s), 0) << game->Output();
    // A tool run leaves the ladder alone.
    const Engine::SettingsStore settings(GameSettings(folder.Path()));
    // The folder started empty, so a key found here could only have been written by this run.
    EXPECT_FALSE(settings.HasKey("practiceLevel"));
    EXPECT_FALSE(settings.HasKey("practiceLosses"));
}

TEST_F(GameBinary, APlainStartRunsAtHomeUntilSigterm) {
    auto game = Start({"-stats"});
    // The sound line shows that startup is under way. A SIGTERM that arrived before the game
    // handles it would kill the process by default, and the exit code would not be 0.
    ASSERT_TRUE(WaitUntil([&] { return game->OutputHas("Quildor sound: "); }, 20s, 20ms)) << game->Output();
    EXPECT_FALSE(game->Wait(300ms)) << game->Output();
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(10s), 0) << game->Output();
    EXPECT_EQ(game->Output().find("simcheck"), std::string::npos);
}

} // namespace
} // namespace Quildor::Testing
