/*
 * Runs the built bench program as a separate process and judges it by its exit code, its output
 * and the pictures it leaves on disk. Each test makes a temporary folder, passes its paths on the
 * command line and waits for the process to end before looking at the results. One run takes
 * snapshots on generated art; the other asks for the self-check as well and must leave no picture
 * behind.
 */
#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "tests/support/TempFolder.h"
#include "tools/unitfixture/UnitFixture.h"

namespace Quildor::Bench {
namespace {

// A newline at the end of the text adds no empty last line, so the size is the number of lines
// printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the bench's executable offscreen through the shell; `streams` picks what is captured
// ("2>&1 >/dev/null": standard error alone; "2>/dev/null": standard output alone).
std::pair<int, std::string> RunBench(const std::string& assets, const std::string& args,
                                     const std::string& streams) {
    // The paths stand in single quotes for the shell, so they must not contain one themselves;
    // args goes in as it is, and callers quote their own paths. Redirections apply from left to
    // right: "2>&1 >/dev/null" points standard error at the pipe before standard output is thrown
    // away.
    const std::string command = "QUILDOR_ASSETS='" + assets +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + QUILDOR_BENCH_BINARY +
                                "' " + args + " " + streams;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string out;
    std::array<char, 512> buffer{};
    // Reads to the end before closing, so that the program cannot stall on a full pipe while
    // pclose waits for it.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // An end other than a normal exit gives -1, which no exit status can equal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(BenchExecutable, SnapshotRunLogsThreeLinesWritesThreePicturesAndExitsCleanly) {
    Testing::TempFolder folder("quildor-bench-run");
    ASSERT_TRUE(Tools::UnitFixture::Write(folder.Path() / "art"));
    const auto [code, err] =
        RunBench((folder.Path() / "art").string(),
                 "-snapshot '" + (folder.Path() / "shot-{n}.png").string() + "'", "2>&1 >/dev/null");
    EXPECT_EQ(code, 0) << err;
    std::vector<std::string> snapshots;
    for (const std::string& line : Lines(err))
        if (line.rfind("Quildor bench snapshot", 0) == 0) snapshots.push_back(line);
    ASSERT_EQ(snapshots.size(), 3u) << err;
    // The 12 units are the default count, as the command line gives none.
    const std::regex shape(R"(Quildor bench snapshot ([123]): FPS (\d+), slowest \d+\.\d ms, units 12)");
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(snapshots[i], m, shape)) << snapshots[i];
        EXPECT_EQ(m[1].str(), std::to_string(i + 1));
        // Paced to 60 frames a second. A frame up to one period late is caught up rather than
        // dropped, so a window of just over a second can hold 62 frames; an unpaced run shows
        // hundreds.
        EXPECT_LE(std::stoi(m[2].str()), 63) << snapshots[i];
    }
    for (int n = 1; n <= 3; ++n) {
        Engine::Result<Engine::TexturePtr> read =
            Engine::PngFile::Read(folder.Path() / ("shot-" + std::to_string(n) + ".png"));
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(read.Value()->Width(), 540);
        EXPECT_EQ(read.Value()->Height(), 960);
        // The background at the bottom-left corner, below the arena.
        EXPECT_EQ(read.Value()->PixelBytes(2, 2), (std::array<std::uint8_t, 4>{27, 22, 38, 255}));
    }
}

TEST(BenchExecutable, TheSelfCheckRunsFirstAndAlone) {
    Testing::TempFolder folder("quildor-bench-run");
    const std::string snapshot = "-snapshot '" + (folder.Path() / "shot-{n}.png").string() + "'";
    // The self-check comes last on the command line and still has to win over the snapshot option.
    // The folder holds no art, so this run must also manage without any.
    const auto [code, out] = RunBench(folder.Path().string(), snapshot + " -simcheck", "2>/dev/null");
    EXPECT_EQ(code, 0);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0].rfind("Quildor simcheck seed 1: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("Quildor simcheck seed 20261122: ", 0), 0u) << lines[2];
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "shot-1.png"));
}

} // namespace
} // namespace Quildor::Bench
