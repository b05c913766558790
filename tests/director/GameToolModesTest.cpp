#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/gfx/PngFile.h"
#include "render/View.h"
#include "tests/director/ArenaFraming.h"
#include "tests/director/ChildProcess.h"
#include "tests/director/GameFolders.h"
#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using namespace std::chrono_literals;
using Engine::Color;
using Engine::TexturePtr;

constexpr int W = 540, H = 960;

TexturePtr ReadShot(const std::filesystem::path& file) {
    auto read = Engine::PngFile::Read(file);
    if (!read) {
        ADD_FAILURE() << file << ": " << read.Error();
        return nullptr;
    }
    TexturePtr pic = read.Value();
    EXPECT_EQ(pic->Width(), W) << file;
    EXPECT_EQ(pic->Height(), H) << file;
    return pic;
}

// The drawn colour at a point of the HUD's panel (1080 units across the window, y down).
Color AtPanel(const Engine::Texture& pic, Engine::Vec2 panel) {
    const float scale = static_cast<float>(W) / 1080;
    return pic.GetPixel(static_cast<int>(panel.x * scale), H - 1 - static_cast<int>(panel.y * scale));
}

// Pixels of a screen rectangle (origin bottom-left) for which the test holds.
template <typename Test>
int Count(const Engine::Texture& pic, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(pic.GetPixel(x, y))) ++n;
    return n;
}

bool Gold(const Color& c) {
    return c.r > 0.85f && c.g > 0.65f && c.b < 0.5f;
}

class GameToolModes : public ::testing::Test {
protected:
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
        return std::make_unique<ChildProcess>(QUILDOR_GAME_BINARY, args, GameEnvironment(folder.Path()),
                                              (folder.Path() / "output.txt").string());
    }
    std::filesystem::path Shot(int n) const { return folder.Path() / ("shot-" + std::to_string(n) + ".png"); }
    std::string ShotPattern() const { return (folder.Path() / "shot-{n}.png").string(); }

    TempFolder folder{"quildor-tools"};
};

// "-snapshot" with "-shots 1,2": shots at match times 1 and 2 s with the HUD over the arena, the
// third on the result screen, then the game quits by itself with the ladder as it was.
TEST_F(GameToolModes, ASnapshotRunShootsTheMatchAndItsEndThenQuitsLeavingTheLadder) {
    {
        Engine::SettingsStore settings(GameSettings(folder.Path()));
        settings.SetInt("practiceLevel", 1);
        settings.SetInt("practiceLosses", 1);
        ASSERT_TRUE(settings.Save());
    }
    LearnEveryLesson(folder.Path());
    // Seed 3: the level-2 bot topples the idle player's captain hall, a defeat.
    auto game = Start({"-snapshot", ShotPattern(), "-shots", "1,2", "-seed", "3", "-timescale", "4"});
    ASSERT_EQ(game->Wait(120s), 0) << game->Output();
    const std::string out = game->Output();
    for (const char* shot : {R"(Quildor arena snapshot 1: match 1\.\d s, tick \d+, )",
                             R"(Quildor arena snapshot 2: match 2\.\d s, tick \d+, )",
                             R"(Quildor arena snapshot 3: match \d+\.\d s, tick \d+, )"})
        EXPECT_TRUE(std::regex_search(out, std::regex(shot))) << shot << "\n" << out;
    EXPECT_FALSE(std::regex_search(out, std::regex("Quildor arena snapshot 4")));
    EXPECT_NE(out.find("Quildor arena: practice match 3 ended at tick "), std::string::npos) << out;
    const Engine::SettingsStore settings(GameSettings(folder.Path()));
    EXPECT_EQ(settings.GetInt("practiceLevel"), 1);
    EXPECT_EQ(settings.GetInt("practiceLosses"), 1);

    // Where the HUD puts its energy bar and its result cloth in this window.
    HudRig rig({.Width = W, .Height = H, .FreeType = true});
    rig.Frames(2);
    const Engine::Rect bar = HudInside::Hand(*rig).energyBar->PanelBox();
    const Engine::Rect enemyRow = rig.Find("enemyCrowns").PanelBox(),
                       ownRow = rig.Find("ownCrowns").PanelBox();
    rig->ShowEnd("Defeat", Arena::View::Enemy, "0 \u2013 3", "Captain tower destroyed", 0);
    rig.Frames(90);
    const Engine::Rect cloth = rig.Find("endTitleCloth").PanelBox();
    const Engine::Camera cam = ArenaFraming(W, H);

    // Mid-match, within the first seconds of unscaled time after the countdown (the arena itself is
    // looked at by the end-to-end test and practiceshot's): the battle shout's gold over the middle
    // of the arena, both names in their side's colour in the top bar, and the energy bar lit from
    // its left end and dark at its right.
    const auto inRow = [&](const Engine::Texture& pic, const Engine::Rect& row, auto test) {
        const float scale = static_cast<float>(W) / 1080;
        return Count(pic, static_cast<int>(row.x * scale), H - static_cast<int>((row.y + row.h) * scale),
                     static_cast<int>((row.x + row.w) * scale), H - static_cast<int>(row.y * scale), test);
    };
    for (int n : {1, 2}) {
        const TexturePtr pic = ReadShot(Shot(n));
        ASSERT_TRUE(pic);
        const Engine::Vec2 middle = GroundPixel(cam, 9, 16);
        const int mx = static_cast<int>(middle.x), my = static_cast<int>(middle.y);
        EXPECT_GT(Count(*pic, mx - 150, my - 40, mx + 150, my + 60, Gold), 1500) << n;
        EXPECT_GT(
            inRow(*pic, enemyRow, [](const Color& c) { return c.r > 0.7f && c.g < 0.5f && c.b < 0.55f; }), 40)
            << n;
        EXPECT_GT(inRow(*pic, ownRow, [](const Color& c) { return c.b > 0.7f && c.r < 0.5f; }), 40) << n;
        const Color lit = AtPanel(*pic, {bar.x + 0.15f * bar.w, bar.y + bar.h / 2});
        EXPECT_GT(lit.r, 0.8f) << n;
        EXPECT_GT(lit.r, lit.b + 0.25f) << n;
        const Color dark = AtPanel(*pic, {bar.x + 0.9f * bar.w, bar.y + bar.h / 2});
        EXPECT_LT(dark.r, 0.4f) << n;
    }
    // The result screen: the defeat's indigo cloth where the HUD hangs it, the board dimmed.
    const TexturePtr end = ReadShot(Shot(3));
    ASSERT_TRUE(end);
    const Color c = AtPanel(*end, {cloth.x + 0.1f * cloth.w, cloth.y + 0.5f * cloth.h});
    EXPECT_GT(c.b, c.r + 0.15f);
    EXPECT_GT(c.b, 0.3f);
}

// "-home 0,2" with "-snapshot" and the match server's address: the Battle tab and the Chests tab
// as shots 1 and 2, then the game quits by itself.
TEST_F(GameToolModes, AHomeShotRunShootsTheListedTabsAndQuits) {
    ChildProcess server(QUILDOR_MATCHSERVER_BINARY, {"--lifetime", "60"}, {},
                        (folder.Path() / "server.txt").string());
    std::string url;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto lines = server.Lines();
            if (!lines.empty()) url = lines.front();
            return !url.empty();
        },
        10s, 5ms));
    auto game = Start({"-home", "0,2", "-snapshot", ShotPattern(), "-online", url});
    ASSERT_EQ(game->Wait(60s), 0) << game->Output();
    const std::string out = game->Output();
    EXPECT_TRUE(
        std::regex_search(out, std::regex(R"(Quildor home snapshot 1: tab 0, profile \S+, trophies \d+)")))
        << out;
    EXPECT_TRUE(
        std::regex_search(out, std::regex(R"(Quildor home snapshot 2: tab 2, profile \S+, trophies \d+)")))
        << out;
    EXPECT_EQ(out.find("Quildor home snapshot 3"), std::string::npos) << out;
    // Online play never started: the tabs were all the run was for.
    EXPECT_EQ(out.find("Quildor online: connecting"), std::string::npos) << out;

    // The lit tab of the bar along the bottom: the quarter with the most gold.
    const auto litTab = [](const Engine::Texture& pic) {
        int best = -1, most = 0;
        for (int q = 0; q < 4; ++q) {
            const int n = Count(pic, q * W / 4, 0, (q + 1) * W / 4, 60, Gold);
            if (n > most) {
                most = n;
                best = q;
            }
        }
        return best;
    };
    // The warmth of the middle of the screen: the stall's wood against the night of the Battle tab.
    const auto warm = [](const Engine::Texture& pic) {
        return Count(pic, 100, 300, 440, 600, [](const Color& c) { return c.r > c.b + 0.08f; });
    };
    const TexturePtr battle = ReadShot(Shot(1)), chests = ReadShot(Shot(2));
    ASSERT_TRUE(battle && chests);
    EXPECT_EQ(litTab(*battle), 0);
    EXPECT_EQ(litTab(*chests), 2);
    // The Battle button's orange in the lower middle.
    EXPECT_GT(Count(*battle, 100, 60, 440, 300,
                    [](const Color& c) { return c.r > 0.9f && c.g > 0.45f && c.g < 0.7f && c.b < 0.45f; }),
              2000);
    EXPECT_GT(warm(*chests), 340 * 300 / 2);
    EXPECT_LT(warm(*battle), 340 * 300 / 20);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(10s), 0);
}

// "-dragtest": pointer events through the HUD drag a card onto cell (4, 9), the log says so, and
// the game runs on until it is told to stop; the ladder is left alone.
TEST_F(GameToolModes, TheDragTestPlaysItsCardThroughTheHud) {
    auto game = Start({"-dragtest", "-seed", "42", "-timescale", "2"});
    ASSERT_TRUE(WaitUntil([&] { return game->OutputHas("Quildor dragtest: "); }, 60s, 20ms))
        << game->Output();
    EXPECT_TRUE(std::regex_search(
        game->Output(), std::regex(R"(Quildor dragtest: OK, \S+ played at \(4,9\) through the HUD)")))
        << game->Output();
    EXPECT_FALSE(game->Wait(300ms)) << "quit by itself";
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(10s), 0) << game->Output();
    const Engine::SettingsStore settings(GameSettings(folder.Path()));
    EXPECT_FALSE(settings.HasKey("practiceLevel"));
}

} // namespace
} // namespace Quildor::Testing
