#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/Camera.h"
#include "engine/gfx/PngFile.h"
#include "render/View.h"
#include "tests/director/ArenaFraming.h"
#include "tests/director/ChildProcess.h"
#include "tests/director/GameFolders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using namespace std::chrono_literals;

// The screen pixel of a displayed tile on the ground in the game's 540 by 960 window, as the
// director's camera frames the arena into the part the HUD leaves it.
Engine::Vec2 PixelOf(float x, float y) {
    static const Engine::Camera cam = ArenaFraming(540, 960);
    return GroundPixel(cam, x, y);
}

// Counts of strongly blue and strongly red pixels over a tower's roof, above its base.
std::pair<int, int> Roof(const Engine::Texture& pic, float x, float y) {
    const Engine::Vec2 base = PixelOf(x, y);
    int blue = 0, red = 0;
    for (int dy = 0; dy < 140; ++dy) {
        for (int dx = -45; dx <= 45; ++dx) {
            const Engine::Color p =
                pic.GetPixel(static_cast<int>(base.x) + dx, static_cast<int>(base.y) + dy);
            if (p.b > 0.75f && p.r < 0.45f) ++blue;
            if (p.r > 0.8f && p.b < 0.5f && p.g < 0.5f) ++red;
        }
    }
    return {blue, red};
}

// The standalone match server and two real games against each other through it, one of them
// losing its connection at tick 300 and rejoining: both play the server's match to its end, take
// their screenshots and quit by themselves.
TEST(OnlineEndToEnd, TwoGamesPlayAMatchThroughTheServerWithARejoin) {
    TempFolder folder("quildor-e2e");
    const std::string speed = "8";
    ChildProcess server(QUILDOR_MATCHSERVER_BINARY, {"--speed", speed, "--lifetime", "150"}, {},
                        (folder.Path() / "server.txt").string());
    std::string url;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto lines = server.Lines();
            if (!lines.empty()) url = lines.front();
            return !url.empty();
        },
        10s, 5ms));

    std::vector<std::unique_ptr<ChildProcess>> games;
    for (const std::string name : {"a", "b"}) {
        const auto home = folder.Path() / name;
        LearnEveryLesson(home);
        std::vector<std::string> args = {"-online",
                                         url,
                                         "-autoplay",
                                         "-timescale",
                                         speed,
                                         "-snapshot",
                                         (folder.Path() / (name + "-{n}.png")).string(),
                                         "-shots",
                                         "20"};
        if (name == "b") args.insert(args.end(), {"-netdrop", "300"});
        games.push_back(std::make_unique<ChildProcess>(QUILDOR_GAME_BINARY, args, GameEnvironment(home),
                                                       (folder.Path() / (name + ".txt")).string()));
    }
    for (auto& game : games) EXPECT_EQ(game->Wait(120s), 0) << game->Output();

    // The server's report, and each game's end line with the same tick and hash.
    std::smatch report;
    ASSERT_TRUE(WaitUntil([&] { return server.OutputHas(" ended at tick "); }, 10s)) << server.Output();
    const std::string serverOut = server.Output();
    const std::regex shape(
        R"(matchserver: match (\S+) ended at tick (\d+), hash ([0-9a-f]{16}), winner (-?\d+), )"
        R"(seat 0 \S+ rejoins (\d+) mismatched hashes (\d+), seat 1 \S+ rejoins (\d+) )"
        R"(mismatched hashes (\d+))");
    ASSERT_TRUE(std::regex_search(serverOut, report, shape)) << serverOut;
    EXPECT_EQ(std::stoi(report[5]) + std::stoi(report[7]), 1) << report[0];
    EXPECT_EQ(report[6], "0");
    EXPECT_EQ(report[8], "0");
    const std::string ended = "ended at tick " + report[2].str() + ", winner " + report[4].str();
    const std::string hash = "hash " + report[3].str() + ", bot slowest";
    std::vector<int> seats;
    for (auto& game : games) {
        const std::string out = game->Output();
        EXPECT_NE(out.find("Quildor arena: online match "), std::string::npos) << out;
        EXPECT_NE(out.find(ended), std::string::npos) << out;
        EXPECT_NE(out.find(hash), std::string::npos) << out;
        std::smatch seat;
        ASSERT_TRUE(std::regex_search(out, seat, std::regex(R"(Quildor online: start \S+ as seat ([01]))")))
            << out;
        seats.push_back(std::stoi(seat[1]));
        EXPECT_NE(out.find("Quildor arena snapshot 1: match "), std::string::npos) << out;
        EXPECT_NE(out.find("Quildor arena snapshot 2: match "), std::string::npos) << out;
    }
    EXPECT_NE(games[1]->Output().find("Quildor online: dropping the connection at tick 300 (-netdrop)"),
              std::string::npos);
    EXPECT_NE(games[1]->Output().find("Quildor online: resume "), std::string::npos);
    EXPECT_EQ(seats[0] + seats[1], 1);

    // Both seats' shots: the end shot is a whole picture (its camera may have pushed in on a last
    // tower's fall); the one at 20 s, before any tower can have fallen, shows the canal across the
    // middle and the seat's own towers at the bottom, the enemy's at the top.
    for (const std::string name : {"a", "b"}) {
        auto end = Engine::PngFile::Read(folder.Path() / (name + "-2.png"));
        ASSERT_TRUE(end) << end.Error();
        EXPECT_EQ(end.Value()->Width(), 540);
        EXPECT_EQ(end.Value()->Height(), 960);
        auto read = Engine::PngFile::Read(folder.Path() / (name + "-1.png"));
        ASSERT_TRUE(read) << read.Error();
        const Engine::Texture& pic = *read.Value();
        // A unit or an effect may stand over part of the water: most points show it.
        int water = 0;
        for (const float x : {6.0f, 7.5f, 9.0f, 10.5f, 12.0f}) {
            const Engine::Vec2 p = PixelOf(x, 16);
            const Engine::Color c = pic.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
            if (c.b > c.r + 0.15f) ++water;
        }
        EXPECT_GE(water, 3) << name;
        // Blue roofs below, red ones above. (A unit's glow, of its side's colour, may stand by a
        // tower: only the roofs' own colour is looked for.)
        for (const float x : {3.5f, 9.0f, 14.5f}) {
            const float y = x == 9.0f ? 3.0f : 6.5f;
            EXPECT_GT(Roof(pic, x, y).first, 200) << name << " x " << x;
            EXPECT_GT(Roof(pic, x, 32 - y).second, 200) << name << " x " << x;
        }
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(10s), 0);
}

} // namespace
} // namespace Quildor::Testing
