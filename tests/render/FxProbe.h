#pragma once
// What the effects tests read back: an independent Mulberry32, the number of draws an Fx has
// taken, the scene objects under a node, and a summary of what a call started.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"

namespace Quildor::Testing {

// The published Mulberry32, written out here again so that the tests do not check the effects'
// generator against itself.
struct Mulberry {
    std::uint32_t state = 12345;
    std::uint32_t Raw() {
        state += 0x6D2B79F5u;
        std::uint32_t t = state;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }
    float Next() { return static_cast<float>(Raw()) / 4294967296.0f; }
    float Range(float a, float b) {
        const float r = Next();
        return (b - a) * r + a;
    }
};

// How many draws took the generator from 12345 to `seed` (each draw adds one fixed step).
inline int DrawsTaken(std::uint32_t seed) {
    Mulberry m;
    for (int n = 0; n < 100000; ++n) {
        if (m.state == seed) return n;
        m.Raw();
    }
    return -1;
}

inline int CountObjects(const Engine::SceneObject& o) {
    int n = 1;
    for (size_t i = 0; i < o.ChildCount(); ++i) n += CountObjects(o.Child(i));
    return n;
}

inline std::string SpriteName(const Engine::SpriteRenderer* sr) {
    return sr && sr->GetSprite() ? sr->GetSprite()->Name() : "?";
}

inline std::string BookName(const Arena::Fx& fx, const Arena::Fx::Book* book) {
    for (const auto& [name, b] : fx.Books())
        if (&b == book) return name;
    return "?";
}

// What is alive in an Fx, in a canonical text: particles, then flipbooks ("book:"), then flyers
// ("fly:"), each as name, "@delay" when it waits, "=0" when it is drawn at size 0 from start to
// end, and "*count" for repeats, sorted, joined by spaces. Read right after a call, before any
// Update.
inline std::string Started(const Arena::Fx& fx) {
    std::map<std::string, int> seen;
    auto key = [](const std::string& name, float delay, bool nothing) {
        std::ostringstream s;
        s << name;
        if (delay > 1e-6f) s << '@' << delay;
        if (nothing) s << "=0";
        return s.str();
    };
    for (const auto& p : fx.Particles())
        if (p.alive) ++seen[key(SpriteName(p.sr), -p.age, p.size0 == 0 && p.size1 == 0)];
    for (const auto& b : fx.Playing())
        ++seen[key("book:" + BookName(fx, b.book), -b.age, b.size0 == 0 && b.size1 == 0)];
    for (const auto& f : fx.Flyers())
        ++seen[key("fly:" + (f.tex ? f.tex->Name() : "?"), f.delay, f.size == 0)];
    std::string out;
    for (const auto& [name, n] : seen) {
        if (!out.empty()) out += ' ';
        out += name;
        if (n > 1) out += '*' + std::to_string(n);
    }
    return out;
}

} // namespace Quildor::Testing
