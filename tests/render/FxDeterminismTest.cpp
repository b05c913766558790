/*
 * Replays fixed sequences of effect calls on a fresh stage, hashes the scene tree after each frame
 * and compares the final hash with pinned values. A run issues its one-time calls, then the
 * trails, then advances one frame, and only then mixes the live count and the tree into the
 * digest. The generator's state goes in last. Recipe calls and trails draw from one generator, so
 * the order of calls, of steps and of hashed fields is part of each pinned value. A deliberate
 * change to any of them needs a new pin.
 */
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::Vec3;
using Tools::FxStage;

// FNV-1a over everything a renderer under the effects' root shows, in tree order.
struct Digest {
    // Carried through the whole run, so the same values in another order give another hash.
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // Unsigned overflow wraps modulo 2^64, which the hash relies on.
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Widening to eight bytes keeps the hash independent of the width of int or bool.
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    // Hashes the bit pattern, not the value: 0.0 and -0.0 differ, and so does a change in the last
    // bit of rounding.
    void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
    void Text(const std::string& s) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Visits the parent before its children. Inactive objects are hashed too, so a pooled object
    // that keeps a stale position still counts.
    void Object(const SceneObject& o) {
        Text(o.Name());
        Int(o.Active());
        const Vec3 p = o.LocalPosition(), s = o.LocalScale();
        for (float v : {p.x, p.y, p.z, s.x, s.y, o.LocalRotation()}) Float(v);
        if (const Engine::SpriteRenderer* r = o.Renderer()) {
            Int(r->Enabled);
            Text(r->GetSprite() ? r->GetSprite()->Name() : "");
            Int(static_cast<int>(r->EffectiveMaterial().Kind()));
            for (float v : {r->Tint.r, r->Tint.g, r->Tint.b, r->Tint.a}) Float(v);
            Int(r->FlipX);
            Int(r->FlipY);
            Int(r->SortingOrder);
        }
        // The count fixes the shape of the tree: without it, a child and a sibling with the same
        // fields could hash alike.
        Int(static_cast<std::int64_t>(o.ChildCount()));
        for (size_t i = 0; i < o.ChildCount(); ++i) Object(o.Child(i));
    }
};

// A fixed script: a busy moment of a match, every kind of call, then two seconds of frames.
std::uint64_t RunScript() {
    FxStage stage({});
    Fx& fx = stage.Fx();
    Digest d;
    // The caller owns the trail timers. They must outlive the frame loop, or each frame would
    // start its trail afresh.
    float shellTimer = 0, foxTimer = 0;
    constexpr float Dt = 1.0f / 60;
    for (int frame = 0; frame < 120; ++frame) {
        // Computed from the frame number, not summed, so rounding errors do not build up over the
        // 120 frames.
        const float t = static_cast<float>(frame) * Dt;
        if (frame == 0) {
            fx.Hit("oni", {4, 6, 0}, {5, 7, 0.4f}, 1.2f, true);
            fx.Hit("tengu", {8, 10, 0.3f}, {10, 12, 0.4f}, 0);
            fx.Hit("kamaitachi", {3, 20, 0}, {4, 21, 0.5f}, 0);
            fx.Impact("kitsune", {12, 8, 0.5f}, 0.8f);
            fx.Spell("kaze", {9, 16, 0}, 2.5f);
            fx.UchiageMarker({6, 24, 0}, 2, 0.9f);
            fx.Death({14, 18, 0.2f}, {9, 0, 0});
            fx.Land({11, 5, 0}, View::Own, 1.2f);
        }
        if (frame == 20) fx.TowerFall({3, 25, 0}, false, 2.4f, 0.5f);
        if (frame == 45) {
            fx.Spell("uchiage", {6, 24, 0}, 2);
            fx.Spell("hitodama", {13, 26, 0}, 3);
            fx.Hit("chochin-obake", {7, 9, 0}, {8, 10, 0.3f}, 1.5f);
            fx.Hit("nue", {7, 9, 0}, {8, 10, 0.3f}, 1);
            fx.Awake({9, 28, 0});
        }
        if (frame == 70) {
            fx.TowerFall({9, 28, 0}, true, 3.6f, 0.6f);
            fx.Dust({5, 5, 0}, 0.8f);
            fx.Splash({9, 16, 0});
            fx.Muzzle({3, 25, 1.5f});
            fx.SpawnPuff({10, 10, 0}, 1);
            fx.Impact("yuki-onna", {4, 14, 0.4f}, 1, true);
        }
        fx.Trail("tsutsu", {2 + t * 4, 3, 1}, shellTimer, Dt);
        fx.Trail("kitsune", {12, 3 + t * 6, 0.8f}, foxTimer, Dt);
        fx.Update(Dt);
        // Hashing each frame, not just the last, catches a difference that has faded by the end.
        d.Int(fx.Live());
        d.Object(*fx.Root());
    }
    // Catches a draw too many or too few even when no picture shows it.
    d.Int(fx.Seed());
    return d.h;
}

// The fixture's pictures without a single flipbook: every recipe draws its fallbacks in code.
const Art::UnitRegistry& PicturesOnly() {
    // Static because the stage is given its address. It is a copy, so clearing the flipbooks
    // leaves the fixture's own registry intact.
    static const Art::UnitRegistry r = [] {
        Art::UnitRegistry out = Tools::FxFixture::Registry();
        out.flipbooks.clear();
        return out;
    }();
    return r;
}

// Every recipe once, one every fourth frame, with every trail kind running throughout: what one
// busy moment leaves out. Spread out so that the pools never fill and no request is dropped.
std::uint64_t RunEveryRecipe(bool books) {
    FxStage stage({.Own = books ? nullptr : &PicturesOnly()});
    Fx& fx = stage.Fx();
    // A call's index sets both its frame and its place, so inserting one in the middle shifts all
    // that follow and changes both pins.
    std::vector<std::function<void(Fx&, Vec3)>> calls;
    // Two ids added by hand ahead of the card table, the second one to reach the path for an
    // unknown id.
    std::vector<std::string> ids = {"tower", "no-such-card"};
    for (const auto& c : Sim::Cards::All()) ids.emplace_back(c.Id);
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool big = i % 2 == 1;
        calls.push_back([id = ids[i], big](Fx& f, Vec3 at) { f.Hit(id, Fx::Up(at, -0.5f), at, 1.3f, big); });
    }
    for (const char* id : {"kitsune", "kappa", "yuki-onna", "tsutsu", "tower", "oni"})
        for (bool big : {false, true})
            calls.push_back([id, big](Fx& f, Vec3 at) { f.Impact(id, at, 0.8f, big); });
    for (const char* id : {"hanabi", "kaze", "hitodama", "uchiage"})
        calls.push_back([id](Fx& f, Vec3 at) { f.Spell(id, Vec3(at.x, at.y, 0), 2.2f); });
    calls.push_back([](Fx& f, Vec3 at) { f.Land(at, View::Enemy, 1.3f); });
    calls.push_back([](Fx& f, Vec3 at) { f.UchiageMarker(at, 1.5f, 1.1f); });
    calls.push_back([](Fx& f, Vec3 at) { f.SpawnPuff(at, 1.2f); });
    calls.push_back([](Fx& f, Vec3 at) { f.Death(at, {9, 32, 0}); });
    calls.push_back([](Fx& f, Vec3 at) { f.Dust(at, 1.1f); });
    calls.push_back([](Fx& f, Vec3 at) { f.Splash(at); });
    calls.push_back([](Fx& f, Vec3 at) { f.Muzzle(at); });
    calls.push_back([](Fx& f, Vec3 at) { f.TowerFall(Vec3(at.x, at.y, 0), true, 3.2f, 0.4f); });
    calls.push_back([](Fx& f, Vec3 at) { f.TowerFall(Vec3(at.x, at.y, 0), false, 2.2f, 0.35f); });
    calls.push_back([](Fx& f, Vec3 at) { f.Awake(Vec3(at.x, at.y, 0)); });
    const std::vector<std::string> trails = {"shell",   "tsutsu", "tower",    "hitodama",
                                             "kitsune", "kappa",  "yuki-onna"};
    std::vector<float> timers(trails.size(), 0);
    Digest d;
    constexpr float Dt = 1.0f / 60;
    // Four frames per call and one more second for the last effects to play on: 40 calls would
    // give 220 frames.
    const int frames = static_cast<int>(calls.size()) * 4 + 60;
    for (int frame = 0; frame < frames; ++frame) {
        const float t = static_cast<float>(frame) * Dt;
        // The size check keeps the closing 60 frames from indexing past the last call.
        if (frame % 4 == 0 && static_cast<size_t>(frame / 4) < calls.size()) {
            const int n = frame / 4;
            // Columns repeat after 7 calls and rows after 11, so a place comes back only after 77.
            // Call 8 lands at x = 2 + 1 * 2 = 4, y = 4 + 8 * 2.5 = 24.
            calls[static_cast<size_t>(n)](
                fx, {2.0f + static_cast<float>(n % 7) * 2, 4.0f + static_cast<float>(n % 11) * 2.5f, 0.4f});
        }
        for (size_t k = 0; k < trails.size(); ++k)
            fx.Trail(trails[k], {1 + static_cast<float>(k) * 2.2f, 2 + t * 5, 1.2f}, timers[k], Dt);
        fx.Update(Dt);
        // Guards the coverage: at the cap, requests could be dropped and the hash would stand for
        // fewer recipes.
        EXPECT_LT(fx.Particles().size(), static_cast<size_t>(Fx::MaxParticles)) << "frame " << frame;
        EXPECT_LT(fx.Playing().size(), static_cast<size_t>(Fx::MaxBooks)) << "frame " << frame;
        d.Int(fx.Live());
        d.Object(*fx.Root());
    }
    d.Int(fx.Seed());
    return d.h;
}

std::string Hex(std::uint64_t h) {
    // Sixteen digits and the terminator. The zero padding keeps leading zeros, as in the first pin
    // below.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

TEST(FxDeterminism, EveryRecipeWithItsFlipbooksAndWithItsFallbacksDrawsTheSameOnEveryBuild) {
    // Comparing two runs in one process first tells state leaking between stages from a difference
    // between builds.
    EXPECT_EQ(RunEveryRecipe(true), RunEveryRecipe(true));
    // Pinned as the fixed script below is: g++ and clang builds, optimised or not.
    EXPECT_EQ(Hex(RunEveryRecipe(true)), "05a634bb1f34d8e7") << "with the flipbooks";
    EXPECT_EQ(Hex(RunEveryRecipe(false)), "cdfec3b805f84664") << "with every fallback drawn in code";
}

TEST(FxDeterminism, AFixedScriptDrawsTheSameOnEveryBuild) {
    // Each run builds its own stage, so a mismatch here means something outlives the stage.
    const std::uint64_t a = RunScript(), b = RunScript();
    EXPECT_EQ(a, b) << "two fresh Fx given the same calls";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(a));
    // Pinned: g++ and clang builds, optimised or not, must draw exactly this.
    EXPECT_STREQ(hex, "f1cad23bda461c8d");
}

} // namespace
} // namespace Quildor::Arena
