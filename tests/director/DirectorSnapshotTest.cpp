/*
 * Plays whole seeded matches in snapshot mode and judges them by what they leave behind: exit
 * code, log lines, picture files and stored settings. The first test steps the director frame by
 * frame and notes when the shot counter rises and when the result appears, so that the timing can
 * be checked after the loop. The second points the shots at a folder that does not exist and
 * expects a failing exit code.
 */
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/gfx/PngFile.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"

namespace Quildor::Testing {
namespace {

// A screenshot run: shots at match times 1 and 2 s, the third once the result screen has been up
// for 1.5 s, then the run quits half a second later, and the ladder is as it was.
TEST(DirectorSnapshots, TimedShotsAnEndShotAndAQuitHalfASecondLater) {
    TempFolder home;
    {
        // The inner block ends this store before the run opens the same folder, so the run starts
        // from what was saved to disk.
        Engine::SettingsStore settings(home.Path() / "config");
        settings.SetInt("practiceLevel", 1);
        settings.SetInt("practiceLosses", 1);
        ASSERT_TRUE(settings.Save());
    }
    TempFolder shots;
    LogCapture log;
    // Seed 3 against the level-2 bot: a match the bot ends early by toppling the captain hall.
    DirectorRun run({.Args = {"-snapshot", (shots.Path() / "shot-{n}.png").string(), "-shots", "1,2", "-seed",
                              "3", "-timescale", "4"},
                     .Step = 0.05,
                     .Home = home.Path(),
                     .Windowed = true});
    std::vector<std::pair<int, float>> taken; // shot number, match time when asked
    float resultAt = -1, endShotAt = -1;
    while (run.Frame()) {
        const auto& t = run.Game().Tooling();
        // The counter is compared after each frame, so an entry holds the match time of the frame
        // in which the shot was counted.
        if (static_cast<int>(taken.size()) < t.snapshotCount)
            taken.emplace_back(t.snapshotCount, run.Game().Times().matchTime);
        if (resultAt < 0 && run.Game().Times().resultShown)
            resultAt = static_cast<float>(run.Host().UnscaledTime());
        if (endShotAt < 0 && t.snapshotCount == 3) endShotAt = static_cast<float>(run.Host().UnscaledTime());
        ASSERT_LT(run.Host().UnscaledTime(), 600) << "never quit";
    }
    EXPECT_EQ(run.Host().ExitCode(), 0);
    ASSERT_EQ(taken.size(), 3u);
    // One frame is 0.05 s at scale 4, or 0.2 s of match time, so a shot may come that much after
    // its mark.
    EXPECT_NEAR(taken[0].second, 1, 0.2);
    EXPECT_NEAR(taken[1].second, 2, 0.2);
    // These two delays are in unscaled time, where a frame is 0.05 s; 0.06 allows one frame of
    // lateness plus rounding.
    EXPECT_NEAR(endShotAt - resultAt, 1.5, 0.06);
    EXPECT_NEAR(run.Host().UnscaledTime() - endShotAt, 0.5, 0.06);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(log.Contains("Quildor arena snapshot " + std::to_string(n) + ": match ")) << n;
        auto read = Engine::PngFile::Read(shots.Path() / ("shot-" + std::to_string(n) + ".png"));
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(read.Value()->Width(), 540);
    }
    const std::regex line(
        R"(Quildor arena snapshot 1: match 1\.\d s, tick \d+, FPS \d+, slowest \d+\.\d ms, )"
        R"(bot \d+\.\d ms \(max \d+\.\d\), bodies \d+, fx \d+, energy \d+)");
    bool matched = false;
    // regex_match needs the whole line to fit, so a field added to the log line, or one dropped
    // from it, fails here.
    for (const std::string& l : log.Lines()) matched = matched || std::regex_match(l, line);
    EXPECT_TRUE(matched);
    const Engine::SettingsStore after(home.Path() / "config");
    EXPECT_EQ(after.GetInt("practiceLevel"), 1);
    EXPECT_EQ(after.GetInt("practiceLosses"), 1);
}

TEST(DirectorSnapshots, AShotThatCannotBeWrittenIsLoggedAndTheRunFails) {
    TempFolder folder;
    LogCapture log;
    // Nothing creates the "missing" folder, which is what makes the write fail.
    const std::string path = (folder.Path() / "missing" / "shot-{n}.png").string();
    DirectorRun run({.Args = {"-snapshot", path, "-shots", "0.5", "-seed", "3", "-timescale", "8"},
                     .Step = 0.05,
                     .Windowed = true});
    while (run.Frame()) ASSERT_LT(run.Host().UnscaledTime(), 600) << "never quit";
    EXPECT_EQ(run.Host().ExitCode(), 1);
    const std::string first = (folder.Path() / "missing" / "shot-1.png").string();
    EXPECT_TRUE(log.Contains("Quildor: could not write " + first + ": ")) << first;
    EXPECT_FALSE(log.Contains("Quildor arena snapshot 1:"));
}

} // namespace
} // namespace Quildor::Testing
