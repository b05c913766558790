/*
 * Replays a bot match step by step and holds the drawn bodies to its state. The runner's recorded
 * inputs go back, tick by tick, into a second match with the same seed and decks; after each step
 * Problem() compares the scene with that match, then three drawn frames let the deaths fade. The
 * scene must only read the match, so the replay has to reach the runner's last tick and hash.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/ObjectHandle.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "sim/Match.h"
#include "sim/MatchRunner.h"
#include "tests/render/BodiesFixture.h"

namespace Quildor::Arena {
namespace {

using Body = Bodies::Body;

// The runner and the replay must share both decks and the seed, or the recorded inputs would no
// longer fit the second match.
const std::vector<int> Deck0 = {0, 5, 7, 19, 3, 17, 20, 23}, Deck1 = {1, 6, 10, 18, 8, 15, 21, 22};
constexpr std::uint32_t Seed = 2; // won by a captain hall falling, with towers down on both sides

// The static local plays the match on the first call only, and the returned reference stays valid
// from then on.
const Sim::MatchResult& Played() {
    static const Sim::MatchResult result = Sim::MatchRunner::Play(Seed, Deck0, Deck1);
    return result;
}

// What must hold after every step: one body per entity and one shot per projectile, bodies
// only for what the match holds (and for towers, which never leave), effects within their caps.
std::string Problem(const BodiesScene& s, const Sim::Match& m, const std::set<int>& towers) {
    // Returns the first mismatch as text and an empty string when all holds, so the caller can
    // compare with "" and print the reason.
    const Bodies& bodies = *s.bodies;
    std::set<int> entities;
    for (const Sim::Entity& e : m.Entities) {
        entities.insert(e.Id);
        const Body* b = bodies.ById().Find(e.Id);
        if (!b) return "no body for entity " + std::to_string(e.Id);
        if (b->cur != View::Tiles(e.X, e.Y))
            return "body " + std::to_string(e.Id) + " is not where its entity is";
        if (b->hp != e.Hp) return "body " + std::to_string(e.Id) + " has other hit points";
    }
    size_t seen = 0;
    for (const auto& b : bodies.ById()) {
        if (b->tower) {
            if (!towers.contains(b->id)) return "an unknown tower " + std::to_string(b->id);
            continue;
        }
        if (!entities.contains(b->id)) return "body " + std::to_string(b->id) + " outlived its entity";
        ++seen;
    }
    for (int id : towers)
        if (!bodies.ById().Find(id)) return "tower " + std::to_string(id) + " left";
    // Six towers and four living units must give ten bodies. A tower body that lost its tower flag
    // fails the entity check or is counted here as a unit.
    if (bodies.ById().size() != seen + towers.size()) return "bodies counted twice";
    // Equal counts plus a shot found for each projectile id leave no room for a shot whose
    // projectile is gone.
    if (bodies.Shots().size() != m.Projectiles.size()) return "shots and projectiles differ in number";
    for (const Sim::Projectile& p : m.Projectiles)
        if (!bodies.Shots().Find(p.Id)) return "no shot for projectile " + std::to_string(p.Id);
    int alive = 0;
    for (const auto& p : s.fx->Particles()) alive += p.alive;
    if (alive > Fx::MaxParticles) return "too many particles";
    if (s.fx->Playing().size() > static_cast<size_t>(Fx::MaxBooks)) return "too many flipbooks";
    return "";
}

// A dying body's scene object, and how long it has faded.
struct Fading {
    // A handle, because the object is destroyed while the entry still asks whether it is alive.
    Engine::ObjectHandle go;
    float length; // its death, then 0.4 s of fading
    float time = 0;
};

TEST(BodiesMatch, ABotMatchReplayedStepByStepIsMirroredBodyForBodyForBothSeats) {
    const Sim::MatchResult& result = Played();
    // The last checkpoint is read after the replay, and back() on an empty list is undefined.
    ASSERT_FALSE(result.Checkpoints.empty());
    constexpr float Dt = 0.05f / 3; // three frames a step
    for (int local : {0, 1}) {
        for (bool art : {true, false}) {
            const std::string at = "seat " + std::to_string(local) + (art ? " with art" : " without art");
            BodiesScene s({.local = local, .art = art});
            Sim::Match m(Seed, Deck0, Deck1);
            std::set<int> towers;
            // Taken before the first step, so units that come later never count as towers.
            for (const Sim::Entity& e : m.Entities) towers.insert(e.Id);
            s.Start(m);
            size_t next = 0;
            std::vector<Sim::PlayInput> due;
            std::map<int, Fading> fading; // by entity id
            int deaths = 0, shots = 0;
            std::set<int> destroyed;
            std::set<int> shotIds;
            float time = 0;
            while (!m.Ended) {
                due.clear();
                // This relies on inputs sorted by tick: one whose tick had passed would block all
                // those after it. Inputs of the same tick go in together.
                while (next < result.Inputs.size() && result.Inputs[next].Tick == m.Tick)
                    due.push_back(result.Inputs[next++].Input);
                const int tick = m.Tick;
                for (const auto& e : s.Step(m, due)) {
                    if (e.Kind != Sim::EventKind::TowerDestroyed) continue;
                    destroyed.insert(e.A);
                    ASSERT_TRUE(s.Body(e.A)->fallT >= 0)
                        << at << ", tick " << tick << ": tower " << e.A << " falls";
                }
                for (int id : towers)
                    ASSERT_EQ(s.Body(id)->Down(), destroyed.contains(id))
                        << at << ", tick " << tick << ", tower " << id;
                ASSERT_EQ(Problem(s, m, towers), "") << at << ", tick " << tick;
                for (const auto& d : s.bodies->Dying()) {
                    // A body stays in Dying() over several steps; its clock must start only once.
                    if (fading.contains(d->id)) continue;
                    const Art::ClipArt* death = d->art ? d->art->Get("death") : nullptr;
                    // Without a death clip the length is 0.5 + 0.4 = 0.9 s, which is 54 frames of
                    // a sixtieth.
                    fading.emplace(d->id, Fading{d->go->Handle(), (death ? death->duration : 0.5f) + 0.4f});
                    ++deaths;
                }
                for (const auto& shot : s.bodies->Shots()) shotIds.insert(shot->id);
                for (int k = 1; k <= 3; ++k) {
                    s.bodies->Draw(static_cast<float>(k) / 3, Dt, time += Dt);
                    s.fx->Update(Dt);
                    // Destroyed objects must be collected before their handles are asked.
                    s.scene.Collect();
                    for (auto it = fading.begin(); it != fading.end();) {
                        Fading& f = it->second;
                        f.time += Dt;
                        if (f.go.Alive()) {
                            // One frame of grace, and a hundredth of a frame for rounding: a 0.9 s
                            // fade may end on frame 54, 55 or 56.
                            ASSERT_LE(f.time, f.length + Dt * 1.01f)
                                << at << ", tick " << tick << ": still there";
                            ++it;
                        } else {
                            ASSERT_GT(f.time, f.length - Dt * 0.01f)
                                << at << ", tick " << tick << ": gone early";
                            it = fading.erase(it);
                        }
                    }
                }
            }
            shots = static_cast<int>(shotIds.size());
            // The mirror never wrote the match: it ends exactly as the runner's did.
            EXPECT_EQ(m.Tick, result.Ticks) << at;
            EXPECT_EQ(m.Hash(), result.Checkpoints.back()) << at;
            // These floors keep the test from passing on a match with hardly anything to mirror.
            EXPECT_GT(deaths, 100) << at;
            EXPECT_GT(shots, 100) << at;
            // Every corpse goes once its fade is over.
            for (int k = 0; k < 120; ++k) {
                // No steps are left, so 120 frames at the final positions give the last deaths two
                // seconds.
                s.bodies->Draw(1, Dt, time += Dt);
                s.scene.Collect();
            }
            EXPECT_TRUE(s.bodies->Dying().empty()) << at;
            // Every tower that fell lies in ruins; the rest stand.
            EXPECT_GE(destroyed.size(), 3u) << at;
            for (int id : towers)
                EXPECT_EQ(s.Body(id)->ruined, destroyed.contains(id)) << at << ", tower " << id;
            // Entries still here outlived the match loop; the others were checked and erased
            // there.
            for (const auto& [id, f] : fading) EXPECT_FALSE(f.go.Alive()) << at << ", body " << id;
        }
    }
}

} // namespace
} // namespace Quildor::Arena
