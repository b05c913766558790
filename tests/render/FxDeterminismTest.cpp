#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "render/View.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::Vec3;
using Tools::FxStage;

// FNV-1a over everything a renderer under the effects' root shows, in tree order.
struct Digest {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
    void Text(const std::string& s) {
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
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
        Int(static_cast<std::int64_t>(o.ChildCount()));
        for (size_t i = 0; i < o.ChildCount(); ++i) Object(o.Child(i));
    }
};

// A fixed script: a busy moment of a match, every kind of call, then two seconds of frames.
std::uint64_t RunScript() {
    FxStage stage({});
    Fx& fx = stage.Fx();
    Digest d;
    float shellTimer = 0, foxTimer = 0;
    constexpr float Dt = 1.0f / 60;
    for (int frame = 0; frame < 120; ++frame) {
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
        d.Int(fx.Live());
        d.Object(*fx.Root());
    }
    d.Int(fx.Seed());
    return d.h;
}

TEST(FxDeterminism, AFixedScriptDrawsTheSameOnEveryBuild) {
    const std::uint64_t a = RunScript(), b = RunScript();
    EXPECT_EQ(a, b) << "two fresh Fx given the same calls";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(a));
    // Pinned: g++ and clang builds, optimised or not, must draw exactly this.
    EXPECT_STREQ(hex, "f1cad23bda461c8d");
}

} // namespace
} // namespace Quildor::Arena
