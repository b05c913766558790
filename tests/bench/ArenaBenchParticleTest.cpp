/*
 * Covers the bench's particles from spawning to reuse. The first tests call Spawn and
 * StepParticles directly to pin down growth, fading, flight and the pool. The later ones go
 * through Hit, which picks pictures from the registry and places them ahead of the unit, and
 * finally through whole frames with drums that keep swinging. The pool keeps dead entries and
 * fills them again before it grows, so its size tells how many pictures were ever needed at once.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bench/BenchFixture.h"

namespace Quildor::Bench {
namespace {

using Engine::Vec2;

TEST(ArenaBenchParticles, GrowAndFadeOverTheirLife) {
    struct Case {
        float age;
        float scale;
        float alpha;
    };
    // Size from 1 to 3 easing out, opaque for the first half of the life and then fading.
    const std::vector<Case> cases = {{0, 1, 1},
                                     {0.25f, 1 + 0.4375f * 2, 1},
                                     {0.5f, 2.5f, 1},
                                     {0.75f, 1 + 0.9375f * 2, 0.5f},
                                     {0.9f, 2.98f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        BareBench b;
        // The last three arguments are the life and the first and last size. A life of 1 makes the
        // age equal to f.
        b.bench.Spawn(EffectSprite("embers"), {4, 10}, {}, 0, 0, 1, 1, 3);
        b.bench.StepParticles(c.age);
        const ArenaBench::Particle& p = b.bench.particles.at(0);
        ASSERT_TRUE(p.alive);
        EXPECT_NEAR(p.sr->Object().LocalScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(p.sr->Object().LocalScale().y, c.scale, 1e-5f);
        EXPECT_NEAR(p.sr->Tint.a, c.alpha, 1e-5f);
        EXPECT_EQ(p.sr->Tint.r, 1);
    }
    // At the end of its life (f = 1) it is gone.
    BareBench b;
    b.bench.Spawn(EffectSprite("embers"), {4, 10}, {}, 0, 0, 1, 1, 3);
    // Two halves add up to exactly 1 in binary, so this tests the boundary itself. The entry stays
    // in the pool with its renderer switched off.
    b.bench.StepParticles(0.5f);
    b.bench.StepParticles(0.5f);
    EXPECT_FALSE(b.bench.particles[0].alive);
    EXPECT_FALSE(b.bench.particles[0].sr->Enabled);
}

TEST(ArenaBenchParticles, FlyFallAndComeToRestOnTheGround) {
    BareBench b;
    // It starts at height 0.3 with an upward speed of 2, and its life of 5 s outlasts the 2 s
    // simulated here.
    b.bench.Spawn(EffectSprite("embers"), {4, 10}, {2, -1}, 0.3f, 2, 5, 0.15f, 0.1f);
    const ArenaBench::Particle& p = b.bench.particles.at(0);
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        b.bench.StepParticles(1.0f / 60);
        EXPECT_GE(p.height, 0) << i;
        highest = std::max(highest, p.height);
    }
    EXPECT_GT(highest, 0.3f); // thrown upward before it falls
    EXPECT_EQ(p.height, 0);   // and it stays down: no bounce
    // The ground speed holds for the full 2 s whether or not it has landed: x goes from 4 to 4 + 2
    // * 2 and y from 10 to 10 - 1 * 2.
    EXPECT_NEAR(p.pos.x, 8, 1e-4f);
    EXPECT_NEAR(p.pos.y, 8, 1e-4f);
    EXPECT_NEAR(p.sr->Object().LocalPosition().y, 8 * ArenaBench::DepthScale, 1e-4f);
    EXPECT_EQ(p.sr->SortingOrder, ArenaBench::FxOrder);
}

TEST(ArenaBenchParticles, DeadOnesAreReusedFirstAndMissingPicturesSpawnNothing) {
    BareBench b;
    // The lives are 1, 2 and 3 s, so a step of 2.5 s ends the first two and leaves the third.
    for (int i = 0; i < 3; ++i)
        b.bench.Spawn(EffectSprite("p" + std::to_string(i)), {4, 10}, {}, 0, 0, 1 + i, 1, 1);
    b.bench.Spawn(nullptr, {4, 10}, {}, 0, 0, 1, 1, 1);
    ASSERT_EQ(b.bench.particles.size(), 3u);
    b.bench.StepParticles(2.5f); // the first two die
    EXPECT_EQ(b.bench.AliveParticles(), 1);
    // The first dead entry is taken over: it gets the new picture, its age returns to 0 and its
    // renderer is switched on again, while the second stays dead.
    b.bench.Spawn(EffectSprite("again"), {6, 12}, {}, 0, 0, 1, 1, 1);
    EXPECT_EQ(b.bench.particles.size(), 3u);
    EXPECT_EQ(b.bench.particles[0].sr->GetSprite()->Name(), "again");
    EXPECT_TRUE(b.bench.particles[0].sr->Enabled);
    EXPECT_EQ(b.bench.particles[0].age, 0);
    EXPECT_FALSE(b.bench.particles[1].alive);
}

TEST(ArenaBenchParticles, AHitThrowsItsSpriteARingAndEmbersInFrontOfTheUnit) {
    struct Case {
        const char* name;
        std::vector<std::string> effects;
        bool effectsOn;
        std::vector<std::string> spawned; // pictures in the order spawned
    };
    // "kappa" has 5 letters: effect (5 * 7) mod n.
    const std::vector<Case> cases = {
        {"every layer",
         {"impact-star", "slash-arc", "shock-ring", "embers"},
         true,
         {"embers", "shock-ring", "embers", "embers", "embers"}},
        {"no embers: the first effect",
         {"impact-star", "shock-ring"},
         true,
         {"shock-ring", "shock-ring", "impact-star", "impact-star", "impact-star"}},
        {"no ring",
         {"impact-star", "slash-arc", "flash"},
         true,
         {"flash", "impact-star", "impact-star", "impact-star"}},
        {"effects off", {"impact-star", "shock-ring", "embers"}, false, {}},
        {"no effect pictures", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareBench b;
        for (const std::string& e : c.effects) b.bench.registry.effects.push_back(EffectSprite(e));
        b.bench.effects = c.effectsOn;
        b.bench.particlesPerHit = 3;
        ArenaBench::Unit& u =
            b.Put(MakeArt({.id = "kappa", .clips = {{"walk"}}, .tiles = 2}), {5, 10}, {0, -1});
        b.bench.Hit(u);
        std::vector<std::string> spawned;
        // Pool order equals spawn order here only because the bench is new and has no dead entries
        // to refill.
        for (const ArenaBench::Particle& p : b.bench.particles) spawned.push_back(p.sr->GetSprite()->Name());
        EXPECT_EQ(spawned, c.spawned);
        for (const ArenaBench::Particle& p : b.bench.particles) {
            // 0.6 * 2 tiles in front of the unit, which faces down.
            EXPECT_NEAR(p.pos.x, 5, 1e-5f);
            EXPECT_NEAR(p.pos.y, 8.8f, 1e-5f);
        }
        // The cases that spawn nothing stop here, since the checks below read the first and last
        // particle.
        if (spawned.size() < 2) continue;
        const ArenaBench::Particle& first = b.bench.particles[0];
        EXPECT_EQ(first.vel, Vec2{});
        EXPECT_FLOAT_EQ(first.height, 0.4f);
        EXPECT_FLOAT_EQ(first.life, 0.35f);
        EXPECT_FLOAT_EQ(first.size0, 0.8f);
        EXPECT_FLOAT_EQ(first.size1, 1.8f);
        const ArenaBench::Particle& ember = b.bench.particles.back();
        EXPECT_FLOAT_EQ(ember.height, 0.3f);
        EXPECT_FLOAT_EQ(ember.life, 0.5f);
        // Embers leave with varying velocities, so their ground speed is checked against the range
        // 1 to 3 and their upward speed against 2 to 4, with a small allowance for rounding in the
        // length.
        EXPECT_GE(ember.vel.Length(), 1 - 1e-5f);
        EXPECT_LE(ember.vel.Length(), 3 + 1e-5f);
        EXPECT_GE(ember.vHeight, 2);
        EXPECT_LE(ember.vHeight, 4);
    }
}

TEST(ArenaBenchParticles, AHitNearAUnitOfSmallArtLandsAtLeastFourFifthsOfATileAhead) {
    BareBench b;
    b.bench.registry.effects = {EffectSprite("impact-star")};
    // 0.6 * 0.5 tiles would be only 0.3, so the minimum of 0.8 applies and the hit lands at 10.8.
    ArenaBench::Unit& u = b.Put(MakeArt({.clips = {{"walk"}}, .tiles = 0.5f}), {5, 10}, {0, 1});
    b.bench.Hit(u);
    ASSERT_FALSE(b.bench.particles.empty());
    EXPECT_NEAR(b.bench.particles[0].pos.y, 10.8f, 1e-5f);
}

TEST(ArenaBenchParticles, ThePoolStopsGrowingOnceHitsAreSteady) {
    BareBench b;
    for (const char* e : {"impact-star", "shock-ring", "embers"})
        b.bench.registry.effects.push_back(EffectSprite(e));
    // Drums that swing every 0.6 s, each hit throwing 14 pictures that live at most 0.5 s.
    for (int i = 0; i < 4; ++i)
        b.Put(MakeArt({.id = "taiko",
                       .clips = {{"attack", 4, 0.5f, false}},
                       .periodTicks = 12,
                       .hitTick = 2,
                       .building = true}),
              {4.0f + static_cast<float>(i), 10}, {0, 1}, "idle");
    std::vector<size_t> sizes;
    int mostAlive = 0;
    for (int frame = 1; frame <= 60 * 12; ++frame) {
        b.host.Frame(b.bench, 1.0f / 60);
        mostAlive = std::max(mostAlive, b.bench.AliveParticles());
        // The pool size is noted once per simulated second, giving twelve samples.
        if (frame % 60 == 0) sizes.push_back(b.bench.particles.size());
    }
    // The four drums' hits land together: 4 * 14 pictures at once, and never more.
    EXPECT_EQ(mostAlive, 56);
    // The first two samples are left out as a warm-up. After that the pool must stay at the peak
    // number alive; a larger size would mean that dead entries were passed over.
    for (size_t s = 2; s < sizes.size(); ++s) EXPECT_EQ(sizes[s], 56u) << "second " << s + 1;
}

} // namespace
} // namespace Quildor::Bench
