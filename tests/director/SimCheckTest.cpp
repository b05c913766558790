/*
 * Tests the -simcheck option, which plays a fixed set of seeded matches and prints a result line
 * for each. Two tests call SimCheck::RunIfAsked with an argument list and a string stream; the
 * last runs the game's executable through a shell and looks at its exit code and standard output.
 * Expected results are played afresh by MatchRunner with the same seeds and decks, so a change in
 * the simulation's rules needs no new numbers here.
 */
#include "director/SimCheck.h"

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "sim/MatchRunner.h"

namespace Quildor::Arena {
namespace {

// A newline at the end of the text adds no empty entry, so the size is the number of lines
// printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the game's executable through the shell; `streams` picks what is captured ("2>/dev/null":
// standard output alone; "2>&1 >/dev/null": standard error alone).
std::pair<int, std::string> RunGame(const std::string& args, const std::string& streams) {
    // The quotes keep a path with spaces in one piece, while args and streams stay bare so that
    // the shell splits the options and applies the redirections.
    const std::string command = std::string("'") + QUILDOR_GAME_BINARY + "' " + args + " " + streams;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string out;
    std::array<char, 512> buffer{};
    // Reads until the pipe is empty before closing it, so the game cannot block on a full pipe.
    // The buffer has no terminator, so exactly n bytes are appended.
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself. A game ended by a signal gives -1,
    // as does a failed popen, so neither can pass for code 0.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SimCheckTest, RunsOnlyWhenAnArgumentIsExactlySimcheck) {
    // Near misses: a longer word, capitals, no dash and a trailing space.
    const std::vector<std::vector<std::string_view>> notAsked = {
        {},
        {"quildor"},
        {"quildor", "-simcheck2"},
        {"quildor", "-SIMCHECK"},
        {"quildor", "simcheck"},
        {"quildor", "-seed", "-simcheck "},
    };
    for (const auto& args : notAsked) {
        std::ostringstream out;
        EXPECT_FALSE(SimCheck::RunIfAsked(args, out)) << args.size();
        EXPECT_EQ(out.str(), "");
    }
}

TEST(SimCheckTest, PlaysTheThreeSeedsInOrderAmongOtherOptions) {
    // The -seed 5 here must have no effect: the lines still carry seeds 1, 7 and 20261122.
    const std::vector<std::string_view> args = {"quildor", "-seed", "5", "-simcheck", "-stats"};
    std::ostringstream out;
    ASSERT_TRUE(SimCheck::RunIfAsked(args, out));
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), SimCheck::Seeds.size());

    const std::vector<int> deck0 = Sim::MatchRunner::Deck(SimCheck::Deck0);
    const std::vector<int> deck1 = Sim::MatchRunner::Deck(SimCheck::Deck1);
    const std::regex shape(
        R"(Quildor simcheck seed \d+: winner (draw|p[01]) by [A-Za-z]+, crowns [0-3]-[0-3], )"
        R"(\d+ s, plays \d+/\d+, final hash [0-9a-f]{16} \((\d+) ms\))");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], shape)) << lines[i];
        // The same match as the runner plays with the default bots and a checkpoint every 50 ticks.
        const Sim::MatchResult expected = Sim::MatchRunner::Play(SimCheck::Seeds[i], deck0, deck1);
        // Stops at the opening bracket, because the milliseconds after it vary from run to run.
        const std::string prefix = "Quildor simcheck " + expected.ToString() + " (";
        EXPECT_EQ(lines[i].substr(0, prefix.size()), prefix);
    }
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(lines[0].rfind("Quildor simcheck seed 1: ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Quildor simcheck seed 7: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Quildor simcheck seed 20261122: ", 0), 0u);
}

TEST(SimCheckTest, GameExecutableRunsTheCheckOnStandardOutputAndQuits) {
    // Standard error is thrown away, so the three lines must arrive on standard output, with
    // nothing else among them.
    const auto [code, out] = RunGame("-stats -simcheck -seed 3", "2>/dev/null");
    EXPECT_EQ(code, 0);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("Quildor simcheck seed ", 0), 0u) << line;
}

} // namespace
} // namespace Quildor::Arena
