// A unit's step through walking and attacking, its drawing, and the hit it throws.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bench/ArenaBench.h"
#include "render/Facing.h"

namespace Quildor::Bench {

using Engine::Vec2;

void ArenaBench::Step(Unit& u, float dt) {
    const Art::UnitArt& art = *u.art;
    u.clipTime += dt;
    u.stateTime += dt;
    const Art::ClipArt* attackClip = art.Get("attack");
    const float period = art.periodTicks > 0 ? static_cast<float>(art.periodTicks) / 20
                         : attackClip        ? attackClip->duration
                                             : 1.0f;
    const float hitAt = static_cast<float>(art.hitTick) / 20;
    // A blow that lands at or after the end of its swing never lands, however long a frame is.
    const bool hits = hitAt < period;
    auto startAttack = [&] {
        u.clip = "attack";
        u.hitDone = false;
        u.clipTime = 0;
        u.stateTime = 0;
    };
    if (u.clip != "attack") {
        if (!art.building) {
            u.pos += u.facing * (1.5f * dt);
            if (u.pos.y < 2 || u.pos.y > 30) u.facing = -u.facing;
            if (u.stateTime > 3 && attackClip) startAttack();
        } else if (attackClip && u.stateTime > 1) {
            startAttack();
        }
    } else {
        if (u.clipTime >= period) {
            u.hitDone = false;
            u.clipTime -= period;
            if (hits && u.clipTime >= hitAt) {
                u.hitDone = true;
                Hit(u);
            }
        } else if (!u.hitDone && hits && u.clipTime >= hitAt) {
            u.hitDone = true;
            Hit(u);
        }
        if (u.stateTime > 3 * period) {
            u.clip = MovingClip(art);
            u.stateTime = 0;
            u.facing = -u.facing;
        }
    }
    Draw(u, period);
}

void ArenaBench::Draw(Unit& u, float period) {
    const Art::UnitArt& art = *u.art;
    const Art::ClipArt* c = art.Get(u.clip);
    if (!c && !art.clips.empty()) c = &art.clips.front();
    if (c && c->frames > 0) {
        const bool attack = c->name == "attack";
        if (!attack) period = c->duration; // the attack is stretched to the attack period
        float t = 0;
        if (period > 0)
            t = c->loop || attack ? std::clamp(std::fmod(u.clipTime, period), 0.0f, period)
                                  : std::min(u.clipTime, period - 0.001f);
        const float at = period > 0 ? std::floor(t / period * static_cast<float>(c->frames)) : 0.0f;
        const int frame = static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(c->frames - 1)));
        const auto [direction, flip] = Art::Facing::Pick(u.facing);
        u.body->SetSprite(c->Frame(direction, frame));
        u.body->FlipX = flip;
    } else {
        // A unit art without clips has no picture to show; it still walks with its shadow.
        u.body->SetSprite(nullptr);
    }
    const float fly =
        art.IsAir() ? art.fly + 0.05f * std::sin(2.6f * static_cast<float>(host.Time()) + u.pos.x) : 0.0f;
    u.root->SetLocalPosition({u.pos.x, u.pos.y * DepthScale, 0});
    u.body->Object().SetLocalPosition({0, fly * HeightScale, 0});
    // The nearest integer with an exact half to the even one: the default rounding mode.
    u.body->SortingOrder = (art.IsAir() ? AirOrder : 0) - static_cast<int>(std::nearbyint(u.pos.y * 100));
    u.shadow->SortingOrder = ShadowOrder;
}

void ArenaBench::Hit(Unit& u) {
    if (!effects || registry.effects.empty()) return;
    const Art::UnitArt& art = *u.art;
    const Vec2 a = u.pos + u.facing * std::max(0.8f, 0.6f * art.tiles); // in front of the unit
    const size_t n = registry.effects.size();
    Spawn(registry.effects[(art.id.size() * 7) % n], a, {}, 0.4f, 0, 0.35f, 0.4f * art.tiles,
          0.9f * art.tiles);
    Spawn(registry.Effect("shock-ring"), a, {}, 0.02f, 0, 0.4f, 0.5f, 2.5f);
    Engine::SpritePtr embers = registry.Effect("embers");
    if (!embers) embers = registry.effects.front();
    for (int i = 0; i < particlesPerHit; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * Rand();
        const float speed = 1 + 2 * Rand();
        const float vHeight = 2 + 2 * Rand();
        Spawn(embers, a, Vec2{std::cos(angle), std::sin(angle)} * speed, 0.3f, vHeight, 0.5f, 0.15f, 0.1f);
    }
}

} // namespace Quildor::Bench
