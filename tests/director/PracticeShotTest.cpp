#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "tests/support/TempFolder.h"
#include "tools/practiceshot/PracticeStage.h"

namespace Quildor::Testing {
namespace {

using Engine::Color;

struct Counts {
    int Blue = 0, Red = 0;
};

// A practice match in progress through the director's own frame and the screen host, from each
// seat: the canal and its bridges across the middle, and the player's own towers at the bottom,
// the enemy's at the top, whichever seat the player holds.
TEST(PracticeShot, BothSeatsSeeTheCanalTheBridgesAndTheirOwnTowersBelow) {
    TempFolder out;
    for (int seat : {0, 1}) {
        Tools::PracticeStage stage({.Seat = seat});
        EXPECT_GE(stage.Game().Times().matchTime, 30);
        EXPECT_EQ(stage.Game().Mode().local, seat);
        const auto file = out.Path() / ("seat" + std::to_string(seat) + ".png");
        ASSERT_TRUE(stage.Save(file));
        auto read = Engine::PngFile::Read(file);
        ASSERT_TRUE(read) << read.Error();
        const Engine::Texture& pic = *read.Value();
        const auto at = [&](float x, float y) {
            const Engine::Vec2 p = stage.Pixel(x, y);
            return pic.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // Water between the bridges, planks on them.
        for (float x : {7.0f, 9.0f, 11.0f}) {
            const Color water = at(x, 16);
            EXPECT_GT(water.b, water.r + 0.15f) << seat << " x " << x;
        }
        // A unit crossing may cover part of a bridge: most of six points show planks.
        for (float x : {3.5f, 14.5f}) {
            int planks = 0;
            for (float dx : {-1.0f, 0.0f, 1.0f}) {
                for (float y : {15.4f, 16.6f}) {
                    const Color p = at(x + dx, y);
                    if (p.r > p.b + 0.1f && p.r > 0.2f) ++planks;
                }
            }
            EXPECT_GE(planks, 4) << seat << " x " << x;
        }
        // Each tower's roof above its base: blue on the own side at the bottom, red at the top.
        const auto roof = [&](float x, float y) {
            Counts c;
            const Engine::Vec2 base = stage.Pixel(x, y);
            for (int dy = 0; dy < 140; ++dy) {
                for (int dx = -45; dx <= 45; ++dx) {
                    const Color p =
                        pic.GetPixel(static_cast<int>(base.x) + dx, static_cast<int>(base.y) + dy);
                    if (p.b > 0.75f && p.r < 0.45f) ++c.Blue;
                    if (p.r > 0.8f && p.b < 0.5f && p.g < 0.5f) ++c.Red;
                }
            }
            return c;
        };
        for (const auto& [x, y] : {std::pair{3.5f, 6.5f}, std::pair{14.5f, 6.5f}, std::pair{9.0f, 3.0f}}) {
            const Counts own = roof(x, y), enemy = roof(x, 32 - y);
            EXPECT_GT(own.Blue, 200) << seat << " own " << x;
            EXPECT_GT(own.Blue, 2 * own.Red) << seat << " own " << x;
            EXPECT_GT(enemy.Red, 200) << seat << " enemy " << x;
            EXPECT_LT(enemy.Blue, 20) << seat << " enemy " << x;
        }
    }
}

} // namespace
} // namespace Quildor::Testing
