// The arrival of a shot, by its shooter's card: the card's hit flipbook (or a burst drawn in
// code) and the layers of the heavier shots.
#include "render/Fx.h"

namespace Quildor::Arena {

// HitFlip is tried first in every branch, and its false return is what brings in the sprite drawn
// in code, so a hit shows one or the other; flashes, rings and debris outside that test come
// either way. Only "kitsune" scales with radius, and only "yuki-onna" looks at big.
void Fx::Impact(std::string_view card, Vec3 at, float radius, bool big) {
    if (card == "kitsune") {
        if (!HitFlip(card, Up(at, 0.05f), radius * 1.9f))
            Spawn("foxfire-burst", Up(at, 0.05f), radius * 0.8f, 0.4f,
                  {.size1 = radius * 1.8f, .hold = 0.35f, .easeOut = true, .order = 28});
        Flash(at, radius * 1.6f, C(0xFF9AD0), 0.15f);
        AreaRing(at, radius, {.color = C(0xFF8AC0), .life = 0.35f});
        Debris(at, 7, "embers", 2.5f, 2.5f, 0.16f, 0.45f, {.color = C(0xFFA0C8), .gravity = 5, .add = true});
    } else if (card == "kappa") {
        if (!HitFlip(card, at, 1.25f, {.turn = 0.15f}))
            Spawn("water-splash", Up(at, -0.05f), 0.6f, 0.35f,
                  {.size1 = 1, .hold = 0.4f, .easeOut = true, .order = 28});
        Debris(at, 5, "droplets", 1.5f, 2.5f, 0.16f, 0.4f, {.gravity = 7});
    } else if (card == "yuki-onna") {
        if (!HitFlip(card, at, big ? 1.7f : 1))
            Spawn("ice-burst", at, big ? 0.8f : 0.45f, big ? 0.45f : 0.3f,
                  {.size1 = big ? 1.4f : 0.75f, .hold = 0.4f, .easeOut = true, .order = 28});
        if (big) {
            Flash(at, 1.4f, C(0xC8F4FF), 0.15f);
            Debris(at, 6, "ice-shard", 2, 2.5f, 0.16f, 0.45f, {.gravity = 6});
        }
    } else if (card == "tsutsu") {
        if (!HitFlip(card, at, 1)) {
            Spawn("hanabi-burst", at, 0.4f, 0.3f,
                  {.size1 = 0.9f, .hold = 0.3f, .easeOut = true, .order = 28});
            Star(at, 0.4f);
        }
    } else {
        // Any other shooter, towers included ("tower" plays "hit-fire").
        if (!HitFlip(card, at, 0.85f, {.speed = 1.15f})) {
            Spawn("hanabi-burst", at, 0.3f, 0.25f,
                  {.size1 = 0.7f, .hold = 0.3f, .color = C(0xFFE0B0), .easeOut = true, .order = 28});
            Star(at, 0.35f);
        }
    }
}

} // namespace Quildor::Arena
