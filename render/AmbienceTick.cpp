// The ambience's frame: the pools' flicker and dimming, the motes' drift, the hanging pieces'
// sway at the camera's edges, and the dimming around a fallen tower.
#include <cmath>
#include <numbers>

#include "engine/gfx/Camera.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Ambience.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

constexpr float DegToRad = std::numbers::pi_v<float> / 180;

float Toward(float value, float target, float step) {
    if (value < target) return std::fmin(value + step, target);
    return std::fmax(value - step, target);
}

} // namespace

void Ambience::Tick(float dt) {
    // The pieces go with the match scene; a late call after it is gone does nothing.
    if (!root.Alive()) return;
    time += dt;

    for (Glow& g : glows) {
        const float h = time * g.speed;
        const float a = std::sin(h + g.phase), b = std::sin(h * 2.7f + g.phase * 1.3f);
        if (g.flare > 0) g.flare = std::fmax(g.flare - 2 * dt, 0.0f);
        if (g.level != g.target) g.level = Toward(g.level, g.target, 0.6f * dt);
        g.sr->Tint.a = g.alpha * ((a * 0.1f + 0.85f + b * 0.05f) * g.level + g.flare);
    }

    for (Mote& m : motes) {
        const float w = std::sin(time * 0.9f + m.phase) * (m.leaf ? 0.5f : 0.15f);
        m.pos += Vec2{m.vel.x + w, m.vel.y} * dt;
        if (m.leaf ? m.pos.y < -2 : m.pos.y > 33) Respawn(m, true);
        // Motes drift over the displayed board and are not mirrored.
        m.sr->Object().SetLocalPosition({m.pos.x, m.pos.y * View::Depth, 0});
        if (m.leaf) {
            m.sr->Object().SetLocalRotation(time * m.spin + m.phase);
            m.sr->Tint = {1, 1, 1, m.alpha};
        } else {
            m.sr->Tint = {1, 0.75f, 0.4f, m.alpha * (std::sin(time * 3 + m.phase) * 0.5f + 0.5f)};
        }
    }

    TickForeground();
}

void Ambience::TickForeground() {
    if (hangings.empty() || !camera) return;
    const float s = camera->HalfHeight;
    const Engine::Vec3 c = camera->Position;
    const float left = c.x - s * camera->Aspect(), right = c.x + s * camera->Aspect(), top = c.y + s;
    for (const Hanging& h : hangings) {
        const float k = 2 * std::numbers::pi_v<float> / h.period * time;
        const float d = std::sin(k + h.phase), e = std::sin(k * 2.3f + h.phase * 1.7f);
        const Engine::Vec3 at{h.right ? right - h.x : left + h.x, h.fromTop ? top - h.y : h.y, 0};
        float r = (h.rot + h.amp * d + h.amp * 0.3f * e) * DegToRad;
        if (h.right) r = -r;
        h.t->SetWorldPosition(at);
        h.t->SetWorldRotation(r);
        if (!h.glow) continue;
        // The light hangs below the pivot and swings with the piece.
        const Vec2 drop{std::sin(r) * h.glowDrop, -std::cos(r) * h.glowDrop};
        h.glow->Object().SetWorldPosition({at.x + drop.x, at.y + drop.y, 0});
        const float flicker =
            std::sin(time * 2.6f + h.phase) * 0.1f + 0.85f + std::sin(time * 7.1f + h.phase * 2) * 0.05f;
        h.glow->Tint = {1, 0.62f, 0.3f, h.glowAlpha * flicker};
    }
}

void Ambience::TowerFell(Vec2 tiles, bool instant) {
    for (Glow& g : glows) {
        const Vec2 d = g.at - tiles;
        if (d.x * d.x + d.y * d.y >= 2.25f) continue;
        g.flare = instant ? 0.0f : 1.4f;
        g.target = 0.3f;
        if (instant) g.level = 0.3f;
    }
}

} // namespace Quildor::Arena
