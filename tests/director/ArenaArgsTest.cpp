/*
 * Checks how the game's command line becomes its Args, from defaults and single options to numbers
 * and lists. The tests go through Read, which supplies the program name and a default seed of 777,
 * so a seed of 777 in a result means that no seed was accepted. Tables pair each text with the
 * value it should leave behind.
 */
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "director/ArenaGame.h"

namespace Quildor::Testing {
namespace {

using Arena::ArenaGame;

ArenaGame::Args Read(std::vector<std::string_view> args) {
    // The program name takes the first place, as in argv, so the tests list only the options.
    args.insert(args.begin(), "quildor");
    return ArenaGame::ReadArgs(args, 777);
}

TEST(ArenaArgs, EachOptionTakesTheNextArgumentWhichIsAlsoReadAsAnOption) {
    const ArenaGame::Args none = Read({});
    EXPECT_EQ(none.seed, 777u);
    EXPECT_FALSE(none.snapshotPath);
    EXPECT_FALSE(none.argUrl);
    EXPECT_FALSE(none.timeScale);
    // Here -1 stands for no drop, while the optional fields are empty when their option is absent.
    EXPECT_EQ(none.netDropAt, -1);
    EXPECT_FALSE(none.showStats || none.dragTest || none.autoplay);

    const ArenaGame::Args all =
        Read({"-snapshot", "/tmp/{n}.png", "-home", "0,2", "-seed", "42", "-online", "ws://h:1/play",
              "-timescale", "2.5", "-shots", "1,2.5", "-stats", "-netdrop", "300", "-dragtest", "-autoplay"});
    EXPECT_EQ(all.snapshotPath, "/tmp/{n}.png");
    EXPECT_EQ(all.homeShots, (std::vector<int>{0, 2}));
    EXPECT_EQ(all.seed, 42u);
    EXPECT_EQ(all.argUrl, "ws://h:1/play");
    EXPECT_EQ(all.timeScale, 2.5f);
    EXPECT_EQ(all.shotTimes, (std::vector<float>{1, 2.5f}));
    EXPECT_TRUE(all.showStats && all.dragTest && all.autoplay);
    EXPECT_EQ(all.netDropAt, 300);

    // A value is not skipped: "-autoplay" is the snapshot path and an option of its own.
    const ArenaGame::Args chained = Read({"-snapshot", "-autoplay", "-seed", "-seed", "9"});
    EXPECT_EQ(chained.snapshotPath, "-autoplay");
    EXPECT_TRUE(chained.autoplay);
    // The first "-seed" takes the text "-seed", which is no number, and the second then takes 9.
    EXPECT_EQ(chained.seed, 9u);
    // An option as the last argument has no value and is ignored.
    EXPECT_FALSE(Read({"-online"}).argUrl);
    EXPECT_EQ(Read({"-seed"}).seed, 777u);
    // Names are exact.
    EXPECT_FALSE(Read({"-Autoplay", "autoplay", "--autoplay"}).autoplay);
}

TEST(ArenaArgs, NumbersThatDoNotParseLeaveTheirOptionAsItWas) {
    struct Row {
        std::vector<std::string_view> Args;
        std::uint32_t Seed;
        int NetDrop;
    };
    // The seed's limit is that of 32 unsigned bits: 4294967295 is kept, and one more is refused,
    // not wrapped to 0. Spaces around a number and a leading plus are accepted, but trailing
    // letters spoil the whole value. In the last row the bad second seed leaves the earlier 5, not
    // the default.
    const std::vector<Row> rows = {
        {{"-seed", "4294967295"}, 4294967295u, -1},
        {{"-seed", "4294967296"}, 777, -1},
        {{"-seed", "-1"}, 777, -1},
        {{"-seed", " 12 "}, 12, -1},
        {{"-seed", "+12"}, 12, -1},
        {{"-seed", "12x"}, 777, -1},
        {{"-seed", "0x10"}, 777, -1},
        {{"-seed", ""}, 777, -1},
        {{"-netdrop", "-2147483648"}, 777, -2147483648},
        {{"-netdrop", "2147483648"}, 777, -1},
        {{"-netdrop", "1e3"}, 777, -1},
        {{"-seed", "5", "-seed", "bad"}, 5, -1},
    };
    for (const Row& r : rows) {
        const ArenaGame::Args a = Read(r.Args);
        EXPECT_EQ(a.seed, r.Seed) << r.Args.back();
        EXPECT_EQ(a.netDropAt, r.NetDrop) << r.Args.back();
    }
}

TEST(ArenaArgs, TimeScaleTakesAnyFiniteNumberFromZeroUp) {
    struct Row {
        std::string_view Text;
        std::optional<float> Scale;
    };
    // Empty braces mean the option stays unset, which differs from "0", a scale that is kept.
    // "1e39" is refused because a float ends near 3.4e38.
    const std::vector<Row> rows = {
        {"8", 8},    {"0.5", 0.5f}, {"+2", 2},   {"1e1", 10}, {"2.5E-1", 0.25f}, {".5", 0.5f}, {" 3 ", 3},
        {"0", 0},    {"-1", {}},    {"NaN", {}}, {"nan", {}}, {"Infinity", {}},  {"-inf", {}}, {"1e39", {}},
        {"2,5", {}}, {"1.2.3", {}}, {"", {}},    {"--1", {}}, {"0x1p3", {}},
    };
    for (const Row& r : rows) {
        const ArenaGame::Args a = Read({"-timescale", r.Text});
        // Exact comparison works because the expected scales, such as 0.25 and 2.5, have exact
        // binary forms.
        EXPECT_EQ(a.timeScale, r.Scale) << "'" << r.Text << "'";
    }
}

TEST(ArenaArgs, ListsKeepThePartsThatParse) {
    struct Row {
        std::string_view Home, Shots;
        std::vector<int> Tabs;
        std::vector<float> Times;
    };
    // Each part between commas is read by itself: "1,x,,4" drops the letter and the empty part and
    // gives 1 and 4. Tab numbers are not checked for range here, so -1 is kept.
    const std::vector<Row> rows = {
        {"0,2", "1,2", {0, 2}, {1, 2}},
        {"3", "1.5", {3}, {1.5f}},
        {"1,x,,4", "1,nan,inf,-inf,x,2", {1, 4}, {1, 2}},
        {" 5 ,-1", "0.25 , 3e0", {5, -1}, {0.25f, 3}},
    };
    for (const Row& r : rows) {
        const ArenaGame::Args a = Read({"-home", r.Home, "-shots", r.Shots});
        EXPECT_EQ(a.homeShots, r.Tabs) << r.Home;
        EXPECT_EQ(a.shotTimes, r.Times) << r.Shots;
    }
    // Nothing that parses: the option is ignored, and an earlier list stays.
    const ArenaGame::Args a = Read({"-home", "1", "-home", "a,b", "-shots", "2", "-shots", "x"});
    EXPECT_EQ(a.homeShots, std::vector<int>{1});
    EXPECT_EQ(a.shotTimes, std::vector<float>{2});
}

} // namespace
} // namespace Quildor::Testing
