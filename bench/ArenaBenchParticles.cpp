// Hit sprites and particles: spawned into a pool that only grows, stepped every frame.
#include <algorithm>

#include "bench/ArenaBench.h"

namespace Quildor::Bench {

// Runs the pool behind hit sprites and particles. Spawn revives the first dead entry or adds one
// with its own scene object, and does nothing without a sprite. StepParticles moves, scales and
// fades living entries, then hides them for reuse when their life is over.
void ArenaBench::Spawn(const Engine::SpritePtr& s, Engine::Vec2 at, Engine::Vec2 vel, float height,
                       float vHeight, float life, float size0, float size1) {
    if (!s) return;
    auto free = std::find_if(particles.begin(), particles.end(), [](const Particle& p) { return !p.alive; });
    if (free == particles.end()) {
        Particle made;
        made.sr = &root->CreateChild("fx").AddSpriteRenderer();
        made.sr->SortingOrder = FxOrder;
        particles.push_back(made);
        // push_back may reallocate, so the iterator is taken afresh.
        free = particles.end() - 1;
    }
    Particle& p = *free;
    p.sr->SetSprite(s);
    p.pos = at;
    p.vel = vel;
    p.height = height;
    p.vHeight = vHeight;
    p.life = life;
    p.age = 0;
    p.size0 = size0;
    p.size1 = size1;
    p.alive = true;
    p.sr->Enabled = true;
}

void ArenaBench::StepParticles(float dt) {
    for (Particle& p : particles) {
        if (!p.alive) continue;
        p.age += dt;
        // Retiring first also keeps a zero life from reaching the division below.
        if (p.age >= p.life) {
            p.alive = false;
            p.sr->Enabled = false;
            continue;
        }
        p.pos += p.vel * dt;
        p.vHeight -= 9 * dt; // speed first, then height; no bounce
        p.height = std::max(0.0f, p.height + p.vHeight * dt);
        Engine::SceneObject& o = p.sr->Object();
        o.SetLocalPosition({p.pos.x, p.pos.y * DepthScale + p.height * HeightScale, 0});
        const float f = p.age / p.life;
        // Growth is fast, then slows: at half life it is 75% done, so 0.5 to 2.5 stands at 2.
        const float scale = p.size0 + (1 - (1 - f) * (1 - f)) * (p.size1 - p.size0);
        o.SetLocalScale({scale, scale, 1});
        p.sr->Tint = {1, 1, 1, f < 0.5f ? 1 : 1 - 2 * (f - 0.5f)};
    }
}

} // namespace Quildor::Bench
