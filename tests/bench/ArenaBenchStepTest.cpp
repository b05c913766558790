/*
 * Steps single units by hand and checks walking, turning, attacking and the moment a blow lands.
 * Each case places one unit with both clocks at 0, calls Step directly with a fixed frame length,
 * and compares the state before and after each call to build a text trace. The frame lengths in
 * the table are sums of powers of two, so the clocks add up exactly and a limit such as "more than
 * 3 s" can be tested on the very step that reaches it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bench/BenchFixture.h"

namespace Quildor::Bench {
namespace {

using Engine::Vec2;

const ClipSpec Walk{"walk", 4, 0.5f, true};
const ClipSpec Idle{"idle", 4, 1.0f, true};

// A unit stepped from a given state; what happened is written as "<step>:<what>" for each hit,
// change of clip and turn, in that order within a step.
struct StepCase {
    const char* name;
    ArtSpec art;
    std::string clip;
    Vec2 pos;
    Vec2 facing;
    float dt;
    int steps;
    // Steps count from 1, so an event at step n happens when n * dt seconds have passed; an empty
    // trace means that nothing changed and nothing was hit.
    std::string trace;
    Vec2 endPos;
    Vec2 endFacing;
};

TEST(ArenaBenchStep, WalksTurnsSwingsAndHitsOnTheArtsRhythm) {
    const Vec2 up{0, 1}, down{0, -1};
    // A period of 0 makes the swing last as long as the attack clip, so the attack argument
    // matters only in those cases.
    auto walker = [](int periodTicks, int hitTick, float attack = 0.8f) {
        return ArtSpec{.clips = {Walk, {"attack", 6, attack, false}, Idle},
                       .periodTicks = periodTicks,
                       .hitTick = hitTick};
    };
    // Walking covers 1.5 tiles a second, so 16 steps of 0.125 s move 3 tiles. In the turning case
    // 2.1 - 0.1875 = 1.9125 is below 2, so the unit turns without being held at the edge, and the
    // next step brings it back to 2.1. The step that begins an attack still walks: 7 steps of 0.75
    // tiles end at 15.25.
    const std::vector<StepCase> cases = {
        {"walks 1.5 tiles a second", walker(0, 5), "walk", {5, 10}, up, 0.125f, 16, "", {5, 13}, up},
        {"turns below 2", walker(0, 5), "walk", {5, 2.1f}, down, 0.125f, 2, "1:turn", {5, 2.1f}, up},
        {"turns above 30", walker(0, 5), "walk", {5, 29.9f}, up, 0.125f, 2, "1:turn", {5, 29.9f}, down},
        {"attacks once more than 3 s have passed",
         walker(0, 5),
         "walk",
         {5, 10},
         up,
         0.5f,
         7,
         "7:attack",
         {5, 15.25f},
         up},
        {"swings by its period in ticks",
         walker(10, 5),
         "attack",
         {5, 10},
         up,
         0.125f,
         13,
         "2:hit 6:hit 10:hit 13:walk 13:turn",
         {5, 10},
         down},
        {"swings by its attack clip without one",
         walker(0, 5, 0.75f),
         "attack",
         {5, 10},
         up,
         0.125f,
         19,
         "2:hit 8:hit 14:hit 19:walk 19:turn",
         {5, 10},
         down},
        {"swings once a second without either",
         {.clips = {Walk}, .hitTick = 5},
         "attack",
         {5, 10},
         down,
         0.125f,
         25,
         "2:hit 10:hit 18:hit 25:walk 25:turn",
         {5, 10},
         up},
        {"a blow at the end of its swing never lands",
         walker(10, 10),
         "attack",
         {5, 10},
         up,
         0.125f,
         13,
         "13:walk 13:turn",
         {5, 10},
         down},
        {"nor after a frame longer than the swing",
         walker(10, 12),
         "attack",
         {5, 10},
         up,
         1.25f,
         2,
         "2:walk 2:turn",
         {5, 10},
         down},
        {"a blow due on the frame a swing starts lands then",
         walker(10, 1),
         "attack",
         {5, 10},
         up,
         0.375f,
         5,
         "1:hit 2:hit 3:hit 5:hit 5:walk 5:turn",
         {5, 10},
         down},
        {"a building stands, then attacks once more than 1 s has passed",
         {.clips = {{"attack", 6, 0.5f, false}}, .periodTicks = 10, .hitTick = 5, .building = true},
         "idle",
         {5, 10},
         up,
         0.25f,
         6,
         "5:attack 6:hit",
         {5, 10},
         up},
        {"a walker without an attack clip never attacks",
         {.clips = {Walk, Idle}, .hitTick = 5},
         "walk",
         {5, 10},
         up,
         0.5f,
         20,
         "",
         {5, 25},
         up},
        {"a building without an attack clip never attacks",
         {.clips = {Idle}, .building = true},
         "idle",
         {5, 10},
         up,
         0.5f,
         20,
         "",
         {5, 10},
         up},
        {"art without clips still walks", {.clips = {}}, "idle", {5, 10}, up, 0.5f, 4, "", {5, 13}, up},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        BareBench b;
        b.bench.registry.effects = {EffectSprite("impact-star")};
        b.bench.particlesPerHit = 0; // one picture a hit, and nothing dies unless stepped
        ArenaBench::Unit& u = b.Put(MakeArt(c.art), c.pos, c.facing, c.clip);
        std::string trace;
        auto note = [&](int step, const std::string& what) {
            trace += (trace.empty() ? "" : " ") + std::to_string(step) + ":" + what;
        };
        for (int step = 1; step <= c.steps; ++step) {
            // Hits are counted by how much the particle list grows during the step, which works
            // only while Step itself removes no particles.
            const size_t shown = b.bench.particles.size();
            const std::string clip = u.clip;
            const Vec2 facing = u.facing;
            b.bench.Step(u, c.dt);
            for (size_t k = shown; k < b.bench.particles.size(); ++k) note(step, "hit");
            if (u.clip != clip) note(step, u.clip);
            if (u.facing != facing) note(step, "turn");
        }
        EXPECT_EQ(trace, c.trace);
        EXPECT_NEAR(u.pos.x, c.endPos.x, 1e-4f);
        EXPECT_NEAR(u.pos.y, c.endPos.y, 1e-4f);
        EXPECT_EQ(u.facing, c.endFacing);
    }
}

TEST(ArenaBenchStep, ArtWithoutClipsShowsNoPictureButItsShadow) {
    BareBench b;
    ArenaBench::Unit& u = b.Put(MakeArt({.clips = {}}), {5, 10}, {0, 1}, "idle");
    b.bench.Step(u, 0.5f);
    EXPECT_EQ(u.body->GetSprite(), nullptr);
    EXPECT_EQ(u.shadow->GetSprite(), b.bench.blob);
    EXPECT_TRUE(u.shadow->Enabled);
    // Half a second at 1.5 tiles a second adds 0.75 to the starting 10, and the depth is then
    // scaled to world units.
    EXPECT_FLOAT_EQ(u.root->LocalPosition().y, 10.75f * ArenaBench::DepthScale);
}

} // namespace
} // namespace Quildor::Bench
