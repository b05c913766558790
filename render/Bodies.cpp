// Construction, the captains' and halls' statics, the look-ups and the small helpers of the bodies.
#include "render/Bodies.h"

#include <random>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/UnitLibrary.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"

namespace Quildor::Arena {

// Sets up the mirror under its root object and supplies the small helpers that the event and
// drawing code share. The look-ups turn a card or a match position into art, an id or a height,
// while the child makers attach renderers to a body. Flash and StartDeath only set timers and
// switches, which the frame drawing then counts down. SeededRandom's closure carries its own
// generator, so a copy continues separately from the same state.
Bodies::Random Bodies::SeededRandom(std::uint32_t seed) {
    return [engine = std::mt19937(seed)]() mutable {
        // 24 bits: every value is exact in single precision and below 1.
        return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
    };
}

Bodies::Bodies(Engine::SceneObject& parent, ArtKit& kit, Fx& fx, Sound& sound, const Art::UnitRegistry*,
               int local, Random random)
    : kit(&kit), fx(&fx), sound(&sound), local(local), random(std::move(random)) {
    root = parent.CreateChild("Bodies").Handle();
    // The member needs `this->` because the parameter of the same name has been moved from.
    // Filling it here lets DrawCaptain call it without a check.
    if (!this->random) this->random = SeededRandom(std::random_device{}());
    playedThisStep.reserve(16);
    scratch.reserve(64);
}

// The view points into a static string or a literal, so setting the captain again can invalidate
// one kept from before.
std::string_view Bodies::EnemyCaptain() {
    if (!enemyCaptain.empty()) return enemyCaptain;
    return OwnCaptain == "tanuki" ? "kitsune" : "tanuki";
}

float Bodies::Body::Fly() const {
    if (!air) return 0;
    return art ? art->fly * 1.9f : 1.9f;
}

// `top` is in world units, so it is divided by View::Height to become a height in tiles, the unit
// of Fly and jumpH. Towers and buildings ignore jumpH.
Vec3 Bodies::Body::Chest() const {
    float h;
    if (tower)
        h = top * 0.55f / View::Height;
    else if (building)
        h = top * 0.5f / View::Height;
    else if (air)
        h = Fly() + 0.3f + jumpH;
    else
        h = top * 0.5f / View::Height + jumpH;
    return {pos.x, pos.y, h};
}

Art::UnitArtPtr Bodies::ArtFor(std::string_view cardId, float& scale) {
    Art::UnitArtPtr art;
    if (cardId == "gashadokuro-skull") {
        art = Art::UnitLibrary::Get("gashadokuro");
        scale = 0.42f;
    } else {
        art = Art::UnitLibrary::Get(cardId);
        scale = 1;
    }
    // Art whose every clip was dropped on loading has nothing to show: it counts as missing.
    if (art && art->clips.empty()) return nullptr;
    return art;
}

// Towers carry card -1; an index past the table gives "tower" too, so Cards::Get receives valid
// indices only.
std::string_view Bodies::CardId(const Body& b) {
    if (b.card < 0 || b.card >= Sim::Cards::Count) return "tower";
    return Sim::Cards::Get(b.card).Id;
}

Vec3 Bodies::Ground(int x, int y) {
    return Vec3(View::Tiles(x, y), 0);
}

float Bodies::TargetHeightAt(int x, int y) const {
    const Vec2 p = View::Tiles(x, y);
    for (const auto& b : byId) {
        const Vec2 d = b->pos - p;
        if (d.x * d.x + d.y * d.y < 0.04f) return b->Chest().z;
    }
    return 0.3f;
}

Bodies::Renderer& Bodies::Child(Body& b, std::string name, Engine::SpritePtr s, int order) {
    Engine::SceneObject& o = b.go->CreateChild(std::move(name));
    Renderer& sr = o.AddSpriteRenderer();
    sr.SetSprite(std::move(s));
    sr.SortingOrder = order;
    return sr;
}

Bodies::Renderer& Bodies::FlashChild(Body& b) {
    // The flash hangs under the body's renderer, not under `go`, so it follows the body's squash,
    // recoil and lift.
    Engine::SceneObject& o = b.body->Object().CreateChild("flash");
    Renderer& sr = o.AddSpriteRenderer();
    sr.SetMaterial(kit->Flash);
    sr.Enabled = false;
    return sr;
}

void Bodies::Flash(Body& b, float peak, float seconds) {
    b.flashPeak = peak;
    b.flashDur = seconds;
    b.flashT = seconds;
}

// Takes ownership, so the body must already be out of byId. DrawUnit returns early for the dying
// and no longer updates these renderers, which is why they are switched off here.
void Bodies::StartDeath(std::unique_ptr<Body> b) {
    b->deathT = 0;
    b->hitT = -1;
    for (Renderer* r : {b->ring, b->barBg, b->barFill, b->status, b->flash})
        if (r) r->Enabled = false;
    dying.push_back(std::move(b));
}

} // namespace Quildor::Arena
