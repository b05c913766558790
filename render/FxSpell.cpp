// The landing of a spell, by card; a card without a recipe draws nothing.
#include <cmath>

#include "render/Fx.h"

namespace Quildor::Arena {

// Most sizes follow radius, so a change to a spell's area carries over to its picture. In three of
// the recipes a failed HitFlip is replaced by a sprite; "hanabi" has no replacement because its
// burst is drawn regardless.
void Fx::Spell(std::string_view card, Vec3 at, float radius) {
    if (card == "hanabi") {
        // A firework bursting 1.4 above the point.
        Spawn("hanabi-burst", Up(at, 1.4f), radius * 0.6f, 0.7f,
              {.size1 = 2 * radius, .hold = 0.4f, .easeOut = true, .order = 28});
        Flash(Up(at, 1.4f), 2 * radius, C(0xFFF0D0), 0.2f);
        GroundGlow(at, radius, C(0xFFC068), 0.55f, 0.75f);
        // The result is ignored on purpose of the layout: this is an extra layer near the ground,
        // at a fixed height of 0.37, under the burst that was already spawned.
        HitFlip(card, {at.x, at.y, 0.37f}, radius * 1.5f, {.delay = 0.05f, .turn = 0.2f});
        AreaRing(at, radius, {.color = C(0xFFD8A0), .life = 0.45f});
        Debris(Up(at, 1.4f), 16, "spark", radius * 1.4f, 1, 0.2f, 0.8f,
               {.color = C(0xFFE080), .gravity = 3, .add = true});
    } else if (card == "kaze") {
        // A whirlwind with a ring of gusts.
        if (!HitFlip(card, Up(at, 0.8f), radius * 1.6f, {.turn = 0.1f}))
            Spawn("whirlwind", Up(at, 0.8f), 1.2f, 0.7f,
                  {.size1 = 2.2f, .hold = 0.4f, .easeOut = true, .order = 26});
        GroundGlow(at, radius, C(0xC8F0DC), 0.5f, 0.4f);
        AreaRing(at, radius, {.color = C(0xD8FFF0), .life = 0.5f, .alpha = 0.8f});
        for (int i = 0; i < 10; ++i) {
            // Ten gusts spread evenly, 36 degrees apart, starting along positive x. The cast has
            // to come before the division: in integers i / 10 would be 0 for every gust and they
            // would all fly the same way.
            const float a = static_cast<float>(i) / 10 * Tau;
            const float c = std::cos(a), s = std::sin(a);
            // Each gust starts 0.5 from the centre and flies straight out at twice the radius per
            // second, so radius 2 gives speed 4; drag then slows it. The direction is a unit
            // vector, which keeps the ring round.
            Spawn("wind-gust", {at.x + c * 0.5f, at.y + s * 0.5f, 0.4f}, 0.5f, 0.5f,
                  {.size1 = 0.85f,
                   .hold = 0.4f,
                   .vel = {c * 2 * radius, s * 2 * radius, 0},
                   .drag = 2,
                   .alpha = 0.85f,
                   .align = true,
                   .order = 22});
        }
        Debris(Up(at, 0.3f), 6, "feathers", radius, 2, 0.2f, 0.8f, {.color = C(0x6A9A50), .gravity = 2});
    } else if (card == "hitodama") {
        // A burst of blue spirit fire.
        if (!HitFlip(card, Up(at, 0.3f), radius * 2.1f, {.turn = 0.2f}))
            Spawn(
                "explosion", at, radius * 0.8f, 0.5f,
                {.size1 = radius * 1.8f, .hold = 0.35f, .color = C(0xB8ECFF), .easeOut = true, .order = 28});
        Flash(at, radius * 2.2f, C(0xA8E8FF), 0.2f);
        GroundGlow(at, radius, C(0x78C8FF), 0.55f, 0.75f);
        AreaRing(at, radius, {.color = C(0x9AE4FF), .life = 0.45f});
        Debris(at, 12, "soft", 3.5f, 3, 0.2f, 0.6f, {.color = C(0x9AE4FF), .gravity = 4, .add = true});
    } else if (card == "uchiage") {
        // The firework shell's explosion.
        Spawn("hanabi-burst", Up(at, 0.6f), radius, 0.7f,
              {.size1 = radius * 2.4f, .hold = 0.35f, .easeOut = true, .order = 29});
        // Only the explosion depends on the flipbook; the firework burst above it is spawned in
        // both cases.
        if (!HitFlip(card, Up(at, 0.4f), radius * 2.4f, {.turn = 0.2f}))
            Spawn("explosion", Up(at, 0.2f), radius * 0.8f, 0.45f,
                  {.size1 = radius * 1.7f, .hold = 0.35f, .easeOut = true, .order = 28});
        Flash(at, radius * 3, C(0xFFF0C0), 0.22f);
        GroundGlow(at, radius * 1.1f, C(0xFFA048), 0.65f, 0.85f);
        AreaRing(at, radius, {.color = C(0xFFC080), .life = 0.45f});
        // A random angle over the full turn, so that repeated shells do not leave identical
        // cracks.
        const float rot = Rand() * Tau;
        Spawn("ground-crack", {at.x, at.y, 0.02f}, radius * 1.4f, 1.2f,
              {.hold = 0.6f, .ground = true, .rot = rot});
        // Smoke follows 0.2 s after the blast. Its result is not checked, so when the flipbook
        // cannot play there is simply no smoke.
        Flipbook("smoke-warm", Up(at, 0.8f), radius * 2.2f,
                 {.delay = 0.2f, .order = 26, .vel = {0, 0, 0.4f}, .alpha = 0.85f});
        Debris(at, 18, "spark", 5, 4, 0.22f, 0.8f, {.color = C(0xFFD070), .gravity = 5, .add = true});
    }
}

} // namespace Quildor::Arena
