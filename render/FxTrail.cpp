// The particle trail behind moving shots and flyers: at most one particle a call, each kind on
// its own interval.
#include "render/Fx.h"

namespace Quildor::Arena {

void Fx::Trail(std::string_view kind, Vec3 pos, float& timer, float dt) {
    timer -= dt;
    if (timer > 0) return;
    // Draws: the sprite choice, then size, life and the velocity ranges, then the colour choice
    // or the rotation.
    if (kind == "shell") {
        timer = 0.015f;
        const float vx = Range(-1, 1), vy = Range(-1, 1), vz = Range(0, 1);
        Spawn("spark", pos, 0.18f, 0.3f,
              {.vel = {vx, vy, vz}, .gravity = 3, .color = C(0xFFD060), .add = true, .align = true});
    } else if (kind == "tsutsu" || kind == "tower") {
        timer = 0.02f;
        const float size = Range(0.08f, 0.14f), life = Range(0.15f, 0.3f);
        const float vx = Range(-0.6f, 0.6f), vy = Range(-0.6f, 0.6f), vz = Range(-0.2f, 0.6f);
        const Color color = Rand() < 0.5f ? C(0xFFD060) : C(0xFF8040);
        Spawn("spark", pos, size, life,
              {.vel = {vx, vy, vz}, .gravity = 2, .color = color, .add = true, .align = true});
    } else if (kind == "hitodama") {
        timer = 0.02f;
        const float size = Range(0.2f, 0.4f);
        const float vx = Range(-0.3f, 0.3f), vy = Range(-0.3f, 0.3f), vz = Range(0, 0.5f);
        Spawn("soft", pos, size, 0.35f,
              {.size1 = 0.05f, .vel = {vx, vy, vz}, .color = C(0x9AE4FF), .add = true});
    } else if (kind == "kitsune") {
        timer = 0.025f;
        const std::string_view tex = Rand() < 0.5f ? "embers" : "soft";
        const float size = Range(0.12f, 0.22f), life = Range(0.2f, 0.35f);
        const float vx = Range(-0.3f, 0.3f), vy = Range(-0.3f, 0.3f), vz = Range(0.1f, 0.6f);
        Spawn(
            tex, pos, size, life,
            {.size1 = 0.05f, .vel = {vx, vy, vz}, .color = C(0xFF8AC0), .color1 = C(0xFFB060), .add = true});
    } else if (kind == "kappa") {
        timer = 0.03f;
        const float size = Range(0.12f, 0.2f);
        const float vx = Range(-0.4f, 0.4f), vy = Range(-0.4f, 0.4f), vz = Range(0.2f, 0.8f);
        const float rot = Rand() * Tau;
        Spawn("droplets", pos, size, 0.3f, {.vel = {vx, vy, vz}, .gravity = 5, .rot = rot});
    } else if (kind == "yuki-onna") {
        timer = 0.03f;
        const float size = Range(0.08f, 0.16f);
        const float vx = Range(-0.2f, 0.2f), vy = Range(-0.2f, 0.2f), vz = Range(-0.1f, 0.3f);
        Spawn("soft", pos, size, 0.3f,
              {.size1 = 0.02f, .vel = {vx, vy, vz}, .color = C(0xC8F4FF), .add = true});
    } else {
        // Any other kind wakes once a second and draws nothing.
        timer = 1;
    }
}

} // namespace Quildor::Arena
