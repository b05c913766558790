/*
 * Steps the bench on the fake host and checks its snapshot run, its frame-rate measurement and the
 * time noted at the first frame. The snapshot tests set snapshotPath, run frames until the host
 * records an exit code, then read the recorded shots, the captured log and that code. A frame
 * moves the clock before the bench updates and answers screenshot requests afterwards, so a shot's
 * result reaches the bench within the frame that asked for it. The measurement test calls Measure
 * directly, with frame lengths of its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bench/BenchFixture.h"

namespace Quildor::Bench {
namespace {

constexpr float Step = 1.0f / 60;

// Keeps success and failure lines together in logged order, so an index into the result is the
// shot's number less one. Calling rfind with position 0 matches only at the start of a line.
std::vector<std::string> BenchLines(const Testing::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& l : log.Lines())
        if (l.rfind("Quildor bench snapshot", 0) == 0 || l.rfind("Quildor: could not write", 0) == 0)
            out.push_back(l);
    return out;
}

// Runs frames until the bench quits (or a minute of scene time has gone by).
void RunToQuit(BareBench& b) {
    while (!b.host.exitCode && b.host.time < 60) b.host.Frame(b.bench, Step);
}

TEST(ArenaBenchSnapshot, ThreeNumberedShotsAtFixedSceneTimesThenQuit) {
    BareBench b;
    b.bench.snapshotPath = "/shots/bench-{n}-of-{n}.png";
    b.Put(MakeArt({.clips = {{"walk"}}}), {5, 10}, {0, 1});
    RunToQuit(b);
    ASSERT_EQ(b.host.shots.size(), 3u);
    const char* paths[] = {"/shots/bench-1-of-1.png", "/shots/bench-2-of-2.png", "/shots/bench-3-of-3.png"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b.host.shots[i].path, paths[i]);
        // The first frame at or past each time.
        EXPECT_GE(b.host.shots[i].time, ArenaBench::SnapshotTimes[i] - 1e-4);
        EXPECT_LT(b.host.shots[i].time, ArenaBench::SnapshotTimes[i] + Step);
    }
    ASSERT_TRUE(b.host.exitCode);
    EXPECT_EQ(*b.host.exitCode, 0);
    EXPECT_GE(b.host.time, 7.0 - 1e-4);
    EXPECT_LT(b.host.time, 7.0 + 2 * Step);
    const std::vector<std::string> lines = BenchLines(b.log);
    ASSERT_EQ(lines.size(), 3u);
    // Every frame lasts 1000 / 60 = 16.67 ms, so the slowest one rounds to 16.7 and agrees with
    // the rate of 60.
    EXPECT_EQ(lines[0], "Quildor bench snapshot 1: FPS 60, slowest 16.7 ms, units 1");
    EXPECT_EQ(lines[1], "Quildor bench snapshot 2: FPS 60, slowest 16.7 ms, units 1");
    EXPECT_EQ(lines[2], "Quildor bench snapshot 3: FPS 60, slowest 16.7 ms, units 1");
}

TEST(ArenaBenchSnapshot, APathWithoutANumberIsUsedForEveryShot) {
    BareBench b;
    b.bench.snapshotPath = "/shots/bench.png";
    RunToQuit(b);
    ASSERT_EQ(b.host.shots.size(), 3u);
    for (const auto& shot : b.host.shots) EXPECT_EQ(shot.path, "/shots/bench.png");
    EXPECT_EQ(BenchLines(b.log).size(), 3u);
    EXPECT_EQ(b.host.exitCode, 0);
}

TEST(ArenaBenchSnapshot, AShotThatCannotBeWrittenIsNotLoggedAsTakenAndFailsTheRun) {
    BareBench b;
    b.bench.snapshotPath = "/nowhere/shot-{n}.png";
    b.host.shotFailure = "cannot create /nowhere/shot-1.png: No such file or directory";
    RunToQuit(b);
    const std::vector<std::string> lines = BenchLines(b.log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Quildor: could not write /nowhere/shot-1.png: cannot create /nowhere/shot-1.png: No such "
              "file or directory");
    EXPECT_EQ(lines[2].rfind("Quildor: could not write /nowhere/shot-3.png: ", 0), 0u);
    ASSERT_TRUE(b.host.exitCode);
    EXPECT_NE(*b.host.exitCode, 0);
    EXPECT_TRUE(b.bench.shotFailed);
}

TEST(ArenaBenchSnapshot, NothingIsTakenOrQuitWithoutAPath) {
    BareBench b;
    for (int i = 0; i < 60 * 10; ++i) b.host.Frame(b.bench, Step);
    EXPECT_TRUE(b.host.shots.empty());
    EXPECT_FALSE(b.host.exitCode);
}

TEST(ArenaBenchSnapshot, MeasuresFramesPerSecondAndTheSlowestFrameOverEachSecond) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> frames; // runs of (count, seconds)
        float fps;
        float worstMs;
        float timer;
    };
    // Frames of 1/64 s add up exactly.
    const float f = 1.0f / 64;
    // A window closes once its frames add up to a second: 32/64 + 0.5 is exactly 1, which gives 33
    // frames and a worst of 500 ms. In the last case 64 of the 72 frames that follow fill another
    // window, and the other 8 leave 8/64 = 0.125 s on the timer.
    const std::vector<Case> cases = {
        {"not a second yet", {{50, f}}, 0, 0, 0.78125f},
        {"a steady second", {{64, f}}, 64, 15.625f, 0},
        {"one slow frame", {{32, f}, {1, 0.5f}}, 33, 500, 0},
        {"the window restarts after a second", {{32, f}, {1, 0.5f}, {16, f}}, 33, 500, 0.25f},
        {"the next second replaces it", {{32, f}, {1, 0.5f}, {72, f}}, 64, 15.625f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBenchHost host;
        ArenaBench bench(host);
        for (auto [count, dt] : c.frames)
            for (int i = 0; i < count; ++i) bench.Measure(dt);
        EXPECT_NEAR(bench.fps, c.fps, 1e-3f);
        EXPECT_NEAR(bench.worstMs, c.worstMs, 1e-3f);
        EXPECT_NEAR(bench.fpsTimer, c.timer, 1e-4f);
    }
}

TEST(ArenaBenchSnapshot, TheFirstFrameNotesWhenTheSceneWasReady) {
    BareBench b;
    b.host.realTime = 1.75;
    b.host.Frame(b.bench, Step);
    b.host.Frame(b.bench, Step);
    // The host adds the step before the bench updates, so the first frame sees 1.75 + Step. Had
    // the second frame overwritten the value, it would be one step later.
    EXPECT_FLOAT_EQ(b.bench.firstFrameAt, 1.75f + Step);
}

} // namespace
} // namespace Quildor::Bench
