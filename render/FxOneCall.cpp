// The single-call effects the arena bodies fire on events: landings, the firework shell's
// warning, arrivals, deaths, dust, splashes, muzzle flashes, falling towers and the captain
// waking.
#include <algorithm>

#include "render/Fx.h"
#include "render/View.h"

namespace Quildor::Arena {

void Fx::Land(Vec3 at, Color team, float size) {
    DustRing(at, size * 1.7f);
    // The ring and the glow both scale with size: for size 1 the ring opens from 0.5 to 2.5 while
    // the glow spreads from 1.4 to 2.8. Only the ring takes the team colour.
    Spawn("ring", Gnd(at), size * 0.5f, 0.42f,
          {.size1 = size * 2.5f,
           .hold = 0.08f,
           .color = team,
           .alpha = 0.7f,
           .ground = true,
           .easeOut = true,
           .order = 3});
    Spawn("soft", Gnd(at), size * 1.4f, 0.32f,
          {.size1 = size * 2.8f,
           .hold = 0.08f,
           .color = C(0xFFD9A0),
           .alpha = 0.6f,
           .add = true,
           .ground = true,
           .easeOut = true,
           .order = 4});
    Flash(Up(at, 0.45f), size * 1.3f, C(0xFFF0D8));
}

// delay is the wait in seconds until the shell lands, and the blinks, the shadow and the drop are
// all timed from it. For a delay of 1.5 the rings start at 0, 0.5 and 1 s and last 0.5 s each, so
// one ends as the next begins.
void Fx::UchiageMarker(Vec3 at, float radius, float delay) {
    // The landing circle blinks three times over the wait while the shell's shadow grows, and the
    // shell drops in during the last 0.45 s.
    for (int i = 0; i < 3; ++i)
        Spawn("ring", Gnd(at), 2 * radius, delay / 3,
              {.hold = 0.6f,
               .color = C(0xFF6040),
               .alpha = 0.8f,
               .ground = true,
               .delay = static_cast<float>(i) * delay / 3,
               .order = 2});
    Spawn("shadow", Gnd(at), radius * 0.6f, delay,
          {.size1 = radius * 1.6f, .hold = 0.95f, .ground = true, .order = 1});
    // The flight takes 0.45 s, so a delay of 1.5 starts it at 1.05 s. A delay below 0.45 would
    // make the start negative; the clamp launches the shell at once instead.
    Fly("firework-shell", {at.x + 0.6f, at.y + 1, 7}, {at.x, at.y, 0.22f}, 0.45f, 0.7f,
        {.trail = "shell", .delay = std::max(delay - 0.45f, 0.0f)});
}

void Fx::SpawnPuff(Vec3 at, float size) {
    // A ring that closes in.
    Spawn("spawn-ring", Gnd(at), size * 1.5f, 0.3f,
          {.size1 = size * 0.7f, .alpha = 0.55f, .ground = true, .order = 1});
}

void Fx::Death(Vec3 at, Vec3 toward) {
    // Smoke, and a soul that drifts to its captain.
    Puffs(at, 4, "smoke-puff", 0.8f, 0.35f, 0.5f, {.color = C(0xE0D8F0), .up = 0.5f});
    // Only x and y of toward are used; the soul always ends at height 3. It leaves 0.2 s after the
    // smoke starts.
    Fly("hitodama", Up(at, 0.4f), {toward.x, toward.y, 3}, 1, 0.25f,
        {.arc = 0.8f, .glowSize = 0.5f, .glowColor = Color{0.6f, 0.9f, 1, 0.5f}, .delay = 0.2f});
}

void Fx::Dust(Vec3 at, float size) {
    Puffs(at, 5, "dust-burst", size * 1.4f, size * 0.4f, 0.45f,
          {.color = C(0xE8D2B0), .up = 0.2f, .level = true});
}

void Fx::Splash(Vec3 at) {
    Spawn("water-splash", Up(at, 0.1f), 0.6f, 0.4f,
          {.size1 = 1.1f, .hold = 0.4f, .easeOut = true, .order = 28});
    Debris(at, 6, "droplets", 1.4f, 3, 0.16f, 0.5f, {.gravity = 7});
}

void Fx::Muzzle(Vec3 at) {
    Spawn("sparks", at, 0.5f, 0.15f, {.size1 = 0.8f, .hold = 0.2f, .add = true, .order = 21});
}

void Fx::Awake(Vec3 at) {
    Spawn("impact-star", Up(at, 3.4f), 0.5f, 0.6f,
          {.size1 = 1.2f, .hold = 0.4f, .color = C(0xFFF0A0), .easeOut = true, .order = 32});
    Flash(Up(at, 3), 2, C(0xFFF0C0), 0.3f);
}

// Runs in two stages from one call. The flash, ground light, lanterns and plumes begin at once or
// within 0.17 s, while the ring, debris and last smoke wait for groundAt, the seconds until the
// tower lands. It has to match the length of the falling animation, or the dust and the crash come
// apart.
void Fx::TowerFall(Vec3 at, bool captain, float top, float groundAt) {
    // One scale for sizes and sideways spread alike, so a captain's tower falls with the same
    // layout, a third larger.
    const float k = captain ? 2.4f : 1.8f;
    const float h = top / View::Height; // the top as an effect height
    Flash({at.x, at.y, at.z + h * 0.55f}, k * 2.6f, C(0xFFF0D0), 0.3f);
    // The ground lights up.
    Spawn("soft", Gnd(at), k * 2.4f, 0.9f,
          {.size1 = k * 3,
           .hold = 0.2f,
           .color = C(0xFFB060),
           .alpha = 0.6f,
           .add = true,
           .ground = true,
           .easeOut = true,
           .order = 20});
    // The two lanterns burst.
    for (int s : {-1, 1}) {
        // The lanterns hang at 0.42 of k on either side: about 1.01 from the middle for a
        // captain's tower and 0.76 for another.
        const Vec3 p{at.x + k * static_cast<float>(s) * 0.42f, at.y - 0.2f, h * 0.36f};
        // Taken before the flipbook is tried, so this random draw happens whether or not the
        // flipbook can play.
        const float rot = Range(-0.2f, 0.2f);
        if (!Flipbook("lantern-sparks", p, captain ? 1.6f : 1.3f,
                      {.rot = rot, .delay = s == 1 ? 0.04f : 0.0f, .order = 32})) {
            Spawn(
                "soft", p, 0.9f, 0.35f,
                {.size1 = 1.4f, .hold = 0.1f, .color = C(0xFFA040), .alpha = 0.8f, .add = true, .order = 31});
            Debris(p, 9, "spark", 2.4f, 3, 0.16f, 0.7f,
                   {.color = C(0xFFC060), .gravity = 5, .add = true, .lift = 0});
        }
    }
    // Three plumes of smoke.
    for (int s : {-1, 0, 1}) {
        const float fs = static_cast<float>(s);
        // The middle plume sits 0.3 further along negative y than the outer two, so the three do
        // not stand in a straight row.
        const Vec3 q{at.x + k * fs * 0.55f, at.y - 0.3f - (s == 0 ? 0.3f : 0.0f), 0.5f};
        // Staggers the plumes from one side to the other: s of -1, 0 and 1 gives 0.03, 0.10 and
        // 0.17 s. The puffs that replace a plume use the same delay.
        const float d = static_cast<float>(s + 1) * 0.07f + 0.03f;
        const float rot = Range(-0.3f, 0.3f);
        // The sideways speed follows the sign of s, so the outer plumes drift away from the tower,
        // at about 0.79 for a captain's, and the middle one only rises and slides along y.
        if (!Flipbook("smoke-warm", q, k * (s == 0 ? 1.5f : 1.2f),
                      {.rot = rot,
                       .delay = d,
                       .order = 27,
                       .grow = 1.3f,
                       .vel = {k * fs * 0.55f * 0.6f, -0.2f, 0.5f}}))
            Puffs(q, 4, "smoke-puff", 1.6f, 0.7f, 1.1f,
                  {.color = C(0xC8AB8A), .up = 0.8f, .delay = d, .alpha = 0.85f});
    }
    // The moment the tower meets the ground.
    DustRing(at, k * 3.2f, groundAt);
    Debris(Up(at, 0.6f), captain ? 16 : 12, "bone-shards", 3.6f, 3.5f, 0.24f, 0.9f,
           {.color = C(0x6E5038), .delay = groundAt});
    Debris(Up(at, 0.6f), captain ? 14 : 10, "embers", 3.2f, 4.5f, 0.16f, 1,
           {.color = C(0xFFC070), .gravity = 4, .add = true, .delay = groundAt});
    // Starts 0.1 s after the landing, so the ring and debris show before the large smoke covers
    // them. The puffs keep that same offset.
    if (!Flipbook("smoke-warm", {at.x, at.y, at.z + h * 0.3f}, k * 2.4f,
                  {.delay = groundAt + 0.1f, .order = 26, .grow = 1.4f, .vel = {0, 0, 0.35f}, .alpha = 0.8f}))
        Puffs(Up(at, 0.6f), 8, "smoke-puff", 1.2f, 1, 1.6f,
              {.color = C(0x8A8090), .up = 0.9f, .delay = groundAt + 0.1f, .alpha = 0.7f});
}

} // namespace Quildor::Arena
