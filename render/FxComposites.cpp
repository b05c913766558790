// The small composites the recipes are built from: flashes, stars, ground rings and glows, dust
// rings, puffs and debris. Every random draw is taken into a named local in the listed order,
// before the call that uses it.
#include <cmath>

#include "render/Fx.h"

namespace Quildor::Arena {

// Each composite turns one call into Spawn or Flipbook requests with fixed proportions, and the
// engine's frame step does the rest. They keep no state of their own but share the generator, so a
// draw added, dropped or moved here shifts the random pictures that follow. Spawn gets a start
// width and, where the picture should grow, an end width that it reaches over its life.
void Fx::Flash(Vec3 at, float size, std::optional<Color> color, float life) {
    Spawn("soft", at, size * 0.8f, life,
          {.size1 = size, .hold = 0.2f, .color = color, .alpha = 0.45f, .add = true, .order = 30});
}

void Fx::Star(Vec3 at, float size, std::optional<Color> color, float life) {
    const float rot = Range(-0.4f, 0.4f);
    Spawn("impact-star", at, size * 0.6f, life,
          {.size1 = size, .hold = 0.4f, .color = color, .rot = rot, .easeOut = true, .order = 31});
}

void Fx::AreaRing(Vec3 at, float radius, const RingArgs& a) {
    // A ground sprite is not turned, so this draw decides just whether the ring is mirrored.
    const float rot = Rand() * Tau;
    // The end width is the diameter times over: radius 1.5 with 1.08 grows from 0.9 to 3.24.
    Spawn(a.tex, Gnd(at), radius * 0.6f, a.life,
          {.size1 = 2 * radius * a.over,
           .hold = 0.35f,
           .color = a.color,
           .alpha = a.alpha,
           .add = a.add,
           .ground = true,
           .rot = rot,
           .delay = a.delay,
           .easeOut = true});
}

void Fx::GroundGlow(Vec3 at, float radius, Color color, float life, float strength) {
    const Vec3 p = Gnd(at);
    Spawn("soft", p, radius * 2.3f, life,
          {.size1 = radius * 2.7f,
           .hold = 0.15f,
           .color = color,
           .alpha = strength,
           .add = true,
           .ground = true,
           .easeOut = true,
           .order = 20});
    // Halfway to white in each channel, so 0.2 becomes 0.6 and the smaller core looks hotter than
    // the glow around it.
    const Color core{color.r + (1 - color.r) * 0.5f, color.g + (1 - color.g) * 0.5f,
                     color.b + (1 - color.b) * 0.5f, color.a + (1 - color.a) * 0.5f};
    Spawn("soft", p, radius * 1.1f, life * 0.6f,
          {.size1 = radius * 1.6f,
           .hold = 0.1f,
           .color = core,
           .alpha = strength * 0.8f,
           .add = true,
           .ground = true,
           .easeOut = true,
           .order = 21});
}

void Fx::DustRing(Vec3 at, float size, float delay) {
    // The flipbook replaces both the ring and the puffs. A full player also answers true, so
    // nothing is drawn then, and this path takes no random number.
    if (Flipbook("dust-ring", {at.x, at.y, 0.12f}, size, {.delay = delay, .order = 6})) return;
    const float rot = Rand() * Tau;
    Spawn("shock-ring", Gnd(at), size * 0.3f, 0.45f,
          {.size1 = size,
           .hold = 0.2f,
           .color = C(0xE8D2B0),
           .alpha = 0.5f,
           .ground = true,
           .rot = rot,
           .delay = delay,
           .easeOut = true,
           .order = 2});
    Puffs(at, 8, "dust-burst", size * 1.3f, size * 0.2f, 0.5f,
          {.color = C(0xE8D2B0), .up = 0.12f, .lift = 0.05f, .level = true, .delay = delay});
}

void Fx::Puffs(Vec3 at, int n, std::string_view tex, float speed, float size, float life, const PuffArgs& a) {
    // Evenly spread with a little jitter; no gravity: they drift outward and up and slow down.
    for (int i = 0; i < n; ++i) {
        const float jitter = Rand();
        // Eight puffs sit 0.785 rad apart, and the jitter turns each forward by up to 0.6. With n
        // at zero the loop body is not entered, so the division holds.
        const float angle = static_cast<float>(i) / static_cast<float>(n) * Tau + jitter * 0.6f;
        const float s = speed * Range(0.6f, 1.1f);
        const float w = size * Range(0.7f, 1.1f);
        const float l = life * Range(0.8f, 1.2f);
        float rot = 0, spin = 0;
        // Level puffs skip these two draws and take four numbers each, the others six.
        if (!a.level) {
            rot = Rand() * Tau;
            spin = Range(-1.5f, 1.5f);
        }
        // The end width comes from the plain size and not from the jittered w, so the puffs
        // converge on one width: size 0.5 with grow 1.6 ends at 0.8.
        Spawn(tex, Up(at, a.lift), w, l,
              {.size1 = size * a.grow,
               .hold = 0.3f,
               .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, a.up},
               .drag = a.drag,
               .color = a.color,
               .alpha = a.alpha,
               .add = a.add,
               .rot = rot,
               .spin = spin,
               .delay = a.delay});
    }
}

void Fx::Debris(Vec3 at, int n, std::string_view tex, float speed, float up, float size, float life,
                const DebrisArgs& a) {
    // The pieces fly up, fall back, settle and fade over the last 40 % of their life.
    for (int i = 0; i < n; ++i) {
        // Seven draws a piece, in this order. No end size is passed on, so a piece keeps its width
        // while it fades.
        const float angle = Rand() * Tau;
        const float s = speed * Range(0.5f, 1);
        const float w = size * Range(0.6f, 1.2f);
        const float l = life * Range(0.8f, 1.2f);
        const float vz = up * Range(0.6f, 1.2f);
        const float rot = Rand() * Tau;
        const float spin = Range(-8, 8);
        Spawn(tex, Up(at, a.lift), w, l,
              {.hold = 0.6f,
               .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, vz},
               .gravity = a.gravity,
               .color = a.color,
               .add = a.add,
               .rot = rot,
               .spin = spin,
               .delay = a.delay});
    }
}

} // namespace Quildor::Arena
