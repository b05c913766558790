/*
 * Checks what Draw does to a unit's body, shadow and root. Each test puts units into a bare bench,
 * sets the clip clock, position or scene time by hand, calls Draw directly and reads the results
 * back. No frame runs in between, so the inputs are exactly the ones written in the test.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bench/BenchFixture.h"

namespace Quildor::Bench {
namespace {

using Engine::Vec2;

// A missing sprite becomes the text "none", so a failed comparison prints a readable name instead
// of dereferencing null.
std::string Shown(const ArenaBench::Unit& u) {
    return u.body->GetSprite() ? u.body->GetSprite()->Name() : "none";
}

// The picture a unit shows for its clip, clock, facing and the period handed to Draw.
TEST(ArenaBenchDraw, PicksTheFrameOfItsClipAtItsClock) {
    // As the cases below show, each clip has four pictures, a length in seconds and a flag that
    // says whether it loops.
    const ArtSpec art{
        .clips = {{"walk", 4, 0.5f, true}, {"idle", 4, 0.5f, false}, {"attack", 4, 0.4f, false}}};
    struct Case {
        const char* name;
        std::string clip;
        float clipTime;
        float period;
        Vec2 facing;
        std::string shown;
        bool flip;
    };
    const Vec2 up{0, 1}, down{0, -1}, left{-1, 0};
    // Expected names read clip/direction/picture. A looping clip at 1.3 s is 0.3 s into its third
    // pass, and 0.3 / 0.5 * 4 = 2.4 gives picture 2. The attack at 0.3 s uses the period of 0.8
    // instead of its own 0.4, so 1.5 gives picture 1. The period of 9 in the other cases would
    // give picture 0 if it were wrongly applied to them.
    const std::vector<Case> cases = {
        {"looping clip", "walk", 0.3f, 9, down, "walk/0/2", false},
        {"looping clip, next pass", "walk", 1.3f, 9, down, "walk/0/2", false},
        {"looping clip, end of a pass", "walk", 0.49f, 9, down, "walk/0/3", false},
        {"looping clip, start of a pass", "walk", 1.0f, 9, down, "walk/0/0", false},
        {"held clip", "idle", 0.3f, 9, down, "idle/0/2", false},
        {"held clip, long after", "idle", 5.0f, 9, down, "idle/0/3", false},
        {"held clip, just before its end", "idle", 0.498f, 9, down, "idle/0/3", false},
        {"attack stretched to its period", "attack", 0.3f, 0.8f, down, "attack/0/1", false},
        {"attack, late in its period", "attack", 0.7f, 0.8f, down, "attack/0/3", false},
        {"attack, next swing", "attack", 0.9f, 0.8f, down, "attack/0/0", false},
        {"walking away", "walk", 0.3f, 9, up, "walk/4/2", false},
        {"facing left draws right flipped", "walk", 0.3f, 9, left, "walk/2/2", true},
        {"a clip the art lacks takes the first", "hover", 0.3f, 9, down, "walk/0/2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareBench b;
        ArenaBench::Unit& u = b.Put(MakeArt(art), {5, 10}, c.facing, c.clip);
        u.clipTime = c.clipTime;
        b.bench.Draw(u, c.period);
        EXPECT_EQ(Shown(u), c.shown);
        EXPECT_EQ(u.body->FlipX, c.flip);
    }
}

TEST(ArenaBenchDraw, PlacesAndSortsByDepthWithHalvesToEven) {
    struct Case {
        const char* name;
        bool air;
        float y;
        int order;
    };
    // The order is -100 times y, so units further up the field are drawn behind. 10.125 and 10.375
    // are exact in binary and give true halves, 1012.5 and 1037.5, which go to the even neighbours
    // 1012 and 1038.
    const std::vector<Case> cases = {
        {"a half rounds down to even", false, 10.125f, -1012},
        {"a half rounds up to even", false, 10.375f, -1038},
        {"above a half rounds up", false, 10.126f, -1013},
        {"below a half rounds down", false, 10.124f, -1012},
        {"flyers draw over the ground", true, 10.125f, 10000 - 1012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareBench b;
        ArenaBench::Unit& u =
            b.Put(MakeArt({.clips = {{"walk", 4, 0.5f, true}}, .layer = c.air ? "air" : "ground", .fly = 1}),
                  {4, c.y}, {0, 1});
        b.bench.Draw(u, 1);
        EXPECT_EQ(u.body->SortingOrder, c.order);
        EXPECT_EQ(u.shadow->SortingOrder, ArenaBench::ShadowOrder);
        EXPECT_FLOAT_EQ(u.root->LocalPosition().x, 4);
        EXPECT_FLOAT_EQ(u.root->LocalPosition().y, c.y * ArenaBench::DepthScale);
    }
}

TEST(ArenaBenchDraw, FlyersBobAboveTheirShadowOnSceneTime) {
    BareBench b;
    b.Put(MakeArt({.clips = {{"hover", 4, 0.4f, true}}, .layer = "air", .fly = 1.2f}), {3, 10}, {0, 1},
          "hover");
    b.Put(MakeArt({.clips = {{"walk", 4, 0.4f, true}}}), {3, 12}, {0, 1});
    // The references are taken once both units are in, so adding the second cannot invalidate the
    // first.
    ArenaBench::Unit& flyer = b.bench.units[0];
    ArenaBench::Unit& walker = b.bench.units[1];
    for (double time : {0.0, 0.5, 1.7}) {
        b.host.time = time;
        b.bench.Draw(flyer, 1);
        b.bench.Draw(walker, 1);
        // The height swings by 0.05 around the art's 1.2; at time 0 it is 1.2 + 0.05 * sin(3),
        // about 1.207.
        const float fly = 1.2f + 0.05f * std::sin(2.6f * static_cast<float>(time) + 3);
        EXPECT_NEAR(flyer.body->Object().LocalPosition().y, fly * ArenaBench::HeightScale, 1e-5f) << time;
        EXPECT_EQ(flyer.body->Object().LocalPosition().x, 0);
        // The shadow stays on the ground under the root.
        EXPECT_EQ(flyer.shadow->Object().LocalPosition().y, 0);
        EXPECT_EQ(walker.body->Object().LocalPosition().y, 0);
    }
}

} // namespace
} // namespace Quildor::Bench
