/*
 * Plays small matches through a BodiesScene and checks how a lost tower turns into rubble, both
 * when a destruction event starts a timed fall and when the tower is simply absent from the match.
 * Events go in through Handle or Step, Run then draws the bodies and updates the effects frame by
 * frame, and the expectations read the body's renderers, the recorded sounds and the effects' text
 * snapshot. Plays empties the sound record each time it is called, so the tests call it before an
 * action to see only the sounds that follow. The fall test recomputes the expected animation from
 * elapsed time alone, which makes its formulas a second statement of the fall's curve.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Match.h"
#include "sim/MatchRunner.h"
#include "sound/Sound.h"
#include "tests/render/BodiesFixture.h"
#include "tests/render/FxProbe.h"

namespace Quildor::Arena {
namespace {

using Body = Bodies::Body;
using Sim::EventKind;

constexpr float Pi = 3.1415927f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Smoothstep: flat at both ends, with Ease(0) = 0, Ease(0.5) = 0.5 and Ease(1) = 1. It turns back
// down past 1, so callers clamp the argument first.
float Ease(float k) {
    return k * k * (3 - 2 * k);
}

// Counts direct children only, by adding each name comparison as 0 or 1.
int Wrecks(const Body& b) {
    int n = 0;
    for (size_t i = 0; i < b.go->ChildCount(); ++i) n += b.go->Child(i).Name() == "wreck";
    return n;
}

// Both kinds of tower run through the same checks; only the fall's length and the strength of the
// shake differ. Times are fractions of that length, so contact at 45 % comes at 0.3375 s for the
// guard tower and 0.405 s for the hall.
TEST(BodiesFall, ATowerShiversSinksTipsOverOnAWreckThumpsAndEndsAsARuin) {
    struct Case {
        const char* what;
        int id, seat; // the tower and the seat that loses it
        float length, shake;
    };
    const Case cases[] = {{"a guard tower", 5, 1, 0.75f, 0.22f}, {"a captain hall", 4, 1, 0.9f, 0.3f}};
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        s.Start(m);
        s.Run(0.05f);
        Body& b = s.Mutable(c.id);
        // A handle rather than a pointer, so that the end of the test can ask whether the object
        // still lives. A tower without an avatar keeps the empty handle.
        const Engine::ObjectHandle avatar = b.avatar ? b.avatar->Object().Handle() : Engine::ObjectHandle{};
        // Read before the fall starts, as the resting height from which the avatar's sinking is
        // measured.
        const Vec3 base = b.avatarBase;
        s.Plays();
        // A fresh effects system that gets the expected call directly. Snapshots include the seed,
        // so equality with it also means that both systems' random state agrees after the fall's
        // effects.
        auto ref = s.Reference();
        const std::string idle = Snapshot(*s.fx);
        s.bodies->Handle({EventKind::TowerDestroyed, 0, c.id, c.seat, 1}, m);
        EXPECT_EQ(s.Plays(), (std::vector<Played>{{Sound::TowerFall, 1}})) << c.what;
        // The effect's dust and shards are timed to the ground contact.
        ref->TowerFall(Vec3(b.cur, 0), b.captain, b.top, c.length * 0.45f);
        EXPECT_EQ(Snapshot(*s.fx), Snapshot(*ref)) << c.what;
        // Rules out a match between two systems in which the fall changed nothing.
        EXPECT_NE(Snapshot(*s.fx), idle) << c.what;
        EXPECT_TRUE(b.Down()) << c.what;
        EXPECT_FLOAT_EQ(b.fallDur, c.length) << c.what;
        EXPECT_FLOAT_EQ(b.flashPeak, 0.95f) << c.what;
        EXPECT_FLOAT_EQ(b.flashT, 0.3f) << c.what;
        EXPECT_FALSE(b.barBg->Enabled) << c.what;
        EXPECT_FALSE(b.barFill->Enabled) << c.what;
        ASSERT_EQ(Wrecks(b), 1) << c.what;
        EXPECT_EQ(b.rubble->GetSprite(), s.kit->Rubble(b.captain, b.own, "")) << c.what;
        EXPECT_FLOAT_EQ(b.rubble->Tint.a, 0) << c.what;
        // The rubble pointer is expected to be null once the fall ends, so the handle is kept to
        // prove that the wreck object itself was destroyed.
        const Engine::ObjectHandle wreck = b.rubble->Object().Handle();

        // A second report of the same fall starts nothing new.
        s.Run(0.1f, 0.01f);
        const std::string falling = Snapshot(*s.fx);
        s.bodies->Handle({EventKind::TowerDestroyed, 0, c.id, c.seat, 1}, m);
        EXPECT_EQ(Snapshot(*s.fx), falling) << c.what;
        EXPECT_EQ(Wrecks(b), 1) << c.what;
        // The clock kept running from the first report; a restart would have put it back to 0.
        EXPECT_NEAR(b.fallT, 0.1f, 1e-5f) << c.what;
        s.Plays();

        int thumps = 0;
        float thumpAt = 0, lastShake = 0;
        bool ruined = false;
        // The ten frames run above already cover 0.1 s, so frame 11 ends at t = 0.11. Going on to
        // 1.5 s leaves time after both falls to catch a second thump or a late shake.
        for (int i = 11; i <= 150; ++i) {
            // Cleared before each frame, so a value above 0 afterwards was set by that frame.
            s.bodies->Shake = 0;
            s.Run(0.01f, 0.01f);
            const float t = 0.01f * static_cast<float>(i);
            const auto played = s.Plays();
            const int thumped =
                static_cast<int>(std::count(played.begin(), played.end(), Played{Sound::Thump, 0.9f}));
            // Must come before the count is raised, because a count of 0 is what marks the first
            // thump. With frames of 0.01 s that is 0.34 s for the guard tower and 0.41 s for the
            // hall.
            if (thumped && !thumps) thumpAt = t;
            thumps += thumped;
            if (s.bodies->Shake > 0) lastShake = s.bodies->Shake;
            const float u = Clamp01(t / c.length);
            // Float rounding decides on which side of the end a frame at exactly the full length
            // falls, so frames there are left unchecked. For the guard tower the last falling
            // frame checked is 0.74 s and the first ruin frame 0.77 s.
            if (u < 1 - 1e-4f) {
                const std::string at = std::string(c.what) + " at " + std::to_string(t);
                ASSERT_GE(b.fallT, 0) << at;
                // Contact on the first frame at 45 % of the fall.
                if (std::abs(u - 0.45f) > 0.02f) {
                    // Frames within 2 % of the contact are skipped, since rounding could move the
                    // thump by a frame; for the guard tower those are 0.33, 0.34 and 0.35 s.
                    EXPECT_EQ(thumps, u > 0.45f ? 1 : 0) << at;
                }
                // The sideways shake fades linearly to nothing at 15 % of the fall. The guard
                // tower has one such frame left here: at t = 0.11, u is 0.147 and the offset about
                // 0.0011, still well above the tolerance.
                const float shiver = u < 0.15f ? 0.05f * std::sin(70 * t) * (1 - u / 0.15f) : 0;
                EXPECT_NEAR(b.body->Object().LocalPosition().x, shiver, 2e-4f) << at;
                // Progress of the sinking, which waits for the first 12 % of the fall. The guard
                // tower at t = 0.42 has u = 0.56 and k = 0.5, giving a drop of 0.075, a width of
                // 1.03 and a height of 0.8625.
                const float k = Clamp01((u - 0.12f) / 0.88f);
                EXPECT_NEAR(b.body->Object().LocalPosition().y, -0.3f * k * k, 2e-4f) << at;
                // Cubed where the sinking is squared, so the tilt lags behind: at k = 0.5 it is an
                // eighth of the full 9 degrees, times fallLean. The rotation is in radians.
                EXPECT_NEAR(b.body->Object().LocalRotation(), k * k * k * 9 * Pi / 180 * b.fallLean, 2e-4f)
                    << at;
                // It squashes wider and lower while the wreck under it grows to its full size.
                EXPECT_NEAR(b.body->Object().LocalScale().x, 1 + 0.12f * k * k, 2e-4f) << at;
                EXPECT_NEAR(b.body->Object().LocalScale().y, 1 - 0.55f * k * k, 2e-4f) << at;
                // Hides the outer handle of the same name inside this block. It runs from k = 0.3
                // to k = 0.75, while the wreck grows from 94 % to 100 % of its scale.
                const float wreck = Ease(Clamp01((k - 0.3f) / 0.45f));
                EXPECT_NEAR(b.rubble->Object().LocalScale().x,
                            s.kit->RubbleScale(b.captain) * (0.94f + 0.06f * wreck), 2e-4f)
                    << at;
                // The tower starts to fade at k = 0.55, when the wreck is already more than half
                // opaque, so the spot never looks empty. At k = 0.65 both have an alpha of about
                // 0.87.
                EXPECT_NEAR(b.body->Tint.a, 1 - Ease(Clamp01((k - 0.55f) / 0.45f)), 2e-3f) << at;
                EXPECT_NEAR(b.rubble->Tint.a, Ease(Clamp01((k - 0.3f) / 0.45f)), 2e-3f) << at;
                EXPECT_EQ(b.rubble->SortingOrder, b.body->SortingOrder - 1) << at;
                if (b.avatar) {
                    // The avatar is gone by 35 % of the fall, before the tower touches the ground,
                    // and its renderer is switched off once its alpha is 0.01 or less.
                    const float a = Ease(Clamp01(u / 0.35f));
                    EXPECT_NEAR(b.avatar->Tint.a, 1 - a, 2e-3f) << at;
                    EXPECT_EQ(b.avatar->Enabled, 1 - a > 0.01f) << at;
                    EXPECT_NEAR(b.avatar->Object().LocalPosition().y, base.y - 0.4f * a, 2e-3f) << at;
                    EXPECT_FALSE(b.avatarNext->Enabled) << at;
                }
            } else if (u >= 1 && t > c.length + 0.015f) {
                ruined = true;
                EXPECT_TRUE(b.ruined) << c.what;
                // A fallT of -1 means that no fall is running; the falling frames above require it
                // to be at least 0.
                EXPECT_FLOAT_EQ(b.fallT, -1) << c.what;
            }
        }
        // Proves that the ruin branch was reached, as its expectations would otherwise be skipped
        // without a failure.
        EXPECT_TRUE(ruined) << c.what;
        EXPECT_EQ(thumps, 1) << c.what;
        // The first frame of 0.01 s at or past 45 % of the fall.
        EXPECT_NEAR(thumpAt, std::ceil(c.length * 0.45f * 100 - 0.001f) / 100, 0.005f) << c.what;
        EXPECT_FLOAT_EQ(lastShake, c.shake) << c.what;
        // The ruin: the rubble where the tower stood, the wreck gone, nothing else shown.
        EXPECT_EQ(b.body->GetSprite(), s.kit->Rubble(b.captain, b.own, "")) << c.what;
        // The ruin is shown by the same renderer that fell, so the fade, the offset and the tilt
        // of the fall must all have been undone.
        EXPECT_EQ(b.body->Tint, Color::White()) << c.what;
        EXPECT_EQ(b.body->Object().LocalPosition(), Vec3(0, 0, 0)) << c.what;
        EXPECT_FLOAT_EQ(b.body->Object().LocalRotation(), 0) << c.what;
        EXPECT_FLOAT_EQ(b.body->Object().LocalScale().x, s.kit->RubbleScale(b.captain)) << c.what;
        EXPECT_FALSE(wreck.Alive()) << c.what;
        EXPECT_EQ(b.rubble, nullptr) << c.what;
        for (auto* r : {b.flash, b.barBg, b.barFill, b.zz}) EXPECT_FALSE(r->Enabled) << c.what;
        if (avatar.Alive()) {
            EXPECT_FALSE(b.avatar->Enabled) << c.what << ": the captain stays out of sight";
            EXPECT_FALSE(b.avatarNext->Enabled) << c.what;
        }
        // Hit, shot at or played for, a ruin stays a ruin.
        s.bodies->Handle({EventKind::Damaged, 0, 9, c.id, 100}, m);
        s.bodies->Handle({EventKind::CardPlayed, 0, 5, c.seat, 0, 9500, 20500}, m);
        s.Run(2.0f);
        EXPECT_TRUE(b.ruined) << c.what;
        EXPECT_FALSE(b.flash->Enabled) << c.what;
        if (b.avatar) {
            EXPECT_FALSE(b.avatar->Enabled) << c.what;
        }
    }
}

TEST(BodiesFall, TowersAlreadyDownAtSetUpAreRuinsFromTheFirstFrame) {
    // A bot match stepped until a guard tower has fallen.
    const std::vector<int> deck0 = {0, 5, 7, 19, 3, 17, 20, 23}, deck1 = {1, 6, 10, 18, 8, 15, 21, 22};
    const Sim::MatchResult played = Sim::MatchRunner::Play(2, deck0, deck1);
    // Same seed and decks as the finished match, fed with its recorded inputs, so the replay can
    // stop at the moment of the first fall.
    Sim::Match fell(2, deck0, deck1);
    int lost = -1; // the tower's seat and lane
    int lane = -1;
    for (size_t next = 0; lost < 0 && !fell.Ended;) {
        std::vector<Sim::PlayInput> due;
        // Takes the inputs in recorded order and only while their tick is the current one; ticks
        // without input are still stepped with an empty list.
        while (next < played.Inputs.size() && played.Inputs[next].Tick == fell.Tick)
            due.push_back(played.Inputs[next++].Input);
        const int tick = fell.Tick;
        for (const auto& e : fell.Step(due)) {
            if (e.Kind != EventKind::TowerDestroyed) continue;
            // In this event A is the tower's id and B the seat that lost it. The lane stays -1 if
            // the id is neither of that seat's guard towers, which the assertion after the loop
            // catches.
            lost = e.B;
            for (int l : {0, 1})
                if (fell.Players[static_cast<size_t>(lost)].GuardIds[static_cast<size_t>(l)] == e.A) lane = l;
        }
        // Keeps the replay from running on if no tower falls.
        ASSERT_LT(tick, 6000);
    }
    ASSERT_GE(lane, 0) << "the first tower down is a guard tower";
    // And one whose hall the test took away, with seat 0's left guard tower.
    Sim::Match taken = SmallMatch();
    std::erase_if(taken.Entities, [](const Sim::Entity& e) { return e.Id == 4 || e.Id == 2; });

    struct Case {
        const char* what;
        const Sim::Match* m;
        struct Ruin {
            int owner;
            bool captain;
            int x, y;
        };
        std::vector<Ruin> ruins; // from id -1 down
    };
    const Case cases[] = {
        {"a guard tower fallen in play",
         &fell,
         {{lost, false, Sim::Arena::GuardX[static_cast<size_t>(lane)], Sim::Arena::MirrorY(lost, 6500)}}},
        {"a hall and a guard tower missing", &taken, {{0, false, 3500, 6500}, {1, true, 9000, 29000}}},
    };
    // Seen from each seat in turn, since ownership, and with it the rubble picture, depends on the
    // local seat, as does the view's mirroring.
    for (int local : {0, 1}) {
        for (const Case& c : cases) {
            const std::string at = std::string(c.what) + ", seat " + std::to_string(local);
            BodiesScene s({.local = local});
            Sim::Match m = *c.m;
            s.Start(m);
            EXPECT_TRUE(s.Plays().empty()) << at;
            // Ruins made at set-up have no entity behind them and get ids counting down from -1,
            // apart from the positive ids of standing towers.
            int id = -1;
            for (const auto& r : c.ruins) {
                const Body* b = s.Body(id);
                ASSERT_TRUE(b) << at << ", ruin " << id;
                EXPECT_TRUE(b->tower && b->ruined && b->Down()) << at;
                EXPECT_EQ(b->owner, r.owner) << at;
                EXPECT_EQ(b->own, r.owner == local) << at;
                EXPECT_EQ(b->captain, r.captain) << at;
                EXPECT_FLOAT_EQ(b->top, r.captain ? 4.35f : 2.8f) << at;
                EXPECT_EQ(b->cur, View::Tiles(r.x, r.y)) << at;
                EXPECT_EQ(b->go->Name(), "ruin") << at;
                // Already in place and showing rubble before the first frame is drawn.
                EXPECT_EQ(b->go->LocalPosition(), View::World(View::Tiles(r.x, r.y))) << at;
                EXPECT_EQ(b->body->GetSprite(), s.kit->Rubble(r.captain, b->own, "")) << at;
                EXPECT_FLOAT_EQ(b->body->Object().LocalScale().x, s.kit->RubbleScale(r.captain)) << at;
                EXPECT_FALSE(b->barBg->Enabled) << at;
                EXPECT_FALSE(b->barFill->Enabled) << at;
                --id;
            }
            EXPECT_EQ(s.Body(id), nullptr) << at << ": no ruin more";
            // The ruins come last, after the towers still standing, and are towers too.
            int towers = 0;
            // Counts standing towers by their positive id and set-up ruins by their flag: 5 + 1 in
            // the first case, 4 + 2 in the second.
            for (const Body& t : s.bodies->Towers()) towers += t.id > 0 || t.ruined;
            EXPECT_EQ(towers, 6) << at;
            s.Run(0.1f);
            EXPECT_EQ(s.Body(-1)->go->LocalPosition(), View::World(s.Body(-1)->cur)) << at;
            EXPECT_TRUE(s.Body(-1)->ruined) << at;
        }
    }
}

// The entity vanishes with no TowerDestroyed event, so the synchronising inside Step has to notice
// it. The body keeps its id 6, unlike a ruin added at set-up.
TEST(BodiesFall, ATowerGoneWithoutAFallBecomesARuinSilently) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    s.Start(m);
    s.Run(0.05f);
    s.Plays();
    std::erase_if(m.Entities, [](const Sim::Entity& e) { return e.Id == 6; });
    const std::string before = Snapshot(*s.fx);
    s.Step(m);
    const Body& b = *s.Body(6);
    EXPECT_TRUE(b.ruined);
    EXPECT_FLOAT_EQ(b.fallT, -1);
    EXPECT_EQ(b.body->GetSprite(), s.kit->Rubble(false, false, ""));
    EXPECT_EQ(Wrecks(b), 0);
    EXPECT_TRUE(s.Plays().empty());
    // No effects update runs between the two snapshots, so any difference would come from the step
    // itself.
    EXPECT_EQ(Snapshot(*s.fx), before);
}

TEST(BodiesFall, RuinsSmoke) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    std::erase_if(m.Entities, [](const Sim::Entity& e) { return e.Id == 3; });
    s.Start(m);
    const Body& ruin = *s.Body(-1);
    int puffs = 0;
    for (int i = 0; i < 100; ++i) {
        s.Run(0.01f, 0.01f);
        for (const auto& p : s.fx->Particles()) {
            // A new puff has an age of 0.01 s when first seen and 0.02 s one frame later, so the
            // limit of 0.015 s counts each puff once.
            if (!p.alive || p.age > 0.015f || !p.sr->GetSprite() || p.sr->GetSprite()->Name() != "smoke-puff")
                continue;
            if (puffs == 0) {
                // The first puff takes the effects' first three draws, in this order, and has
                // flown one frame of 0.01 s.
                Testing::Mulberry r;
                // Each Range call uses up one draw, so these three lines must stay in this order
                // to follow the generator.
                const float x = ruin.pos.x + r.Range(-0.6f, 0.6f);
                const float vx = r.Range(-0.1f, 0.1f);
                const float rot = r.Range(0, 6);
                EXPECT_NEAR(p.vel.x, vx, 1e-6f);
                EXPECT_NEAR(p.pos.x, x + vx * 0.01f, 1e-5f);
                EXPECT_NEAR(p.rot, rot + 0.4f * 0.01f, 1e-5f);
                EXPECT_FLOAT_EQ(p.spin, 0.4f);
                EXPECT_FLOAT_EQ(p.life, 2.2f);
                EXPECT_FLOAT_EQ(p.hold, 0.3f);
                EXPECT_FLOAT_EQ(p.alpha, 0.55f);
                EXPECT_EQ(p.color, (Color{0.55f, 0.52f, 0.6f, 1}));
                EXPECT_FALSE(p.add);
                EXPECT_EQ(p.gravity, 0);
                EXPECT_EQ(p.sr->SortingOrder, View::FxOrder);
            }
            ++puffs;
            // The puff rises through z, so its y stays that of the ruin.
            EXPECT_NEAR(p.pos.y, ruin.pos.y, 1e-5f);
            EXPECT_LT(std::abs(p.pos.x - ruin.pos.x), 0.6f + 1e-4f);
            EXPECT_FLOAT_EQ(p.size0, 0.5f);
            EXPECT_FLOAT_EQ(p.size1, 1.3f);
            EXPECT_NEAR(p.vel.z, 0.7f, 1e-5f);
        }
    }
    // One at once and one every 0.45 s, from the ruin only: standing towers do not smoke.
    EXPECT_EQ(puffs, 3);
}

} // namespace
} // namespace Quildor::Arena
