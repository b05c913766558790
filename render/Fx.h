#pragma once
// The battle's short-lived effects. Files:
//   Fx.cpp            construction, generator, particle pool, flipbook player, flyers, free list,
//                     delayed actions and the frame step
//   FxComposites.cpp  Flash, Star, AreaRing, GroundGlow, DustRing, Puffs, Debris
//   FxHit.cpp         HitBook, HitFlip and the melee hit of every card
//   FxImpact.cpp      the arrival of a shot by its shooter's card
//   FxSpell.cpp       the landing of a spell by card
//   FxTrail.cpp       the particle trail behind shots and flyers
//   FxOneCall.cpp     Land, UchiageMarker, SpawnPuff, Death, Dust, Splash, Muzzle, TowerFall, Awake
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vec3.h"

namespace Quildor::Engine {
class SceneObject;
class SpriteRenderer;
} // namespace Quildor::Engine

namespace Quildor::Art {
struct UnitRegistry;
}

namespace Quildor::Arena {

class ArtKit;
using Engine::Color;
using Engine::MaterialPtr;
using Engine::SpritePtr;
using Engine::Vec3;

// The optional arguments of the effects' calls, with their defaults; a recipe fills the ones it
// changes by name (designated initialisers), so that it reads like its description.
namespace FxArgs {

// Spawn after its leading four: an absent colour is white; size1 below 0 keeps the size.
struct Spawn {
    float size1 = -1;
    float hold = 0.5f;
    Vec3 vel{};
    float gravity = 0;
    float drag = 0;
    std::optional<Color> color = std::nullopt;
    std::optional<Color> color1 = std::nullopt;
    float alpha = 1;
    bool add = false;
    bool ground = false;
    bool align = false;
    float rot = 0;
    float spin = 0;
    float delay = 0;
    bool easeOut = false;
    int order = 0;
    float width = 0;
};

struct Book {
    std::optional<Color> color = std::nullopt;
    float rot = 0;
    float delay = 0;
    int order = 28;
    float speed = 1;
    float grow = 1;
    Vec3 vel{};
    float alpha = 1;
    float life = 1;
};

struct Fly {
    float arc = 0;
    std::string_view trail = {};
    float glowSize = 0;
    std::optional<Color> glowColor = std::nullopt;
    float delay = 0;
    std::function<void(Vec3)> onHit = nullptr;
};

struct Ring {
    std::optional<Color> color = std::nullopt;
    std::string_view tex = "shock-ring";
    float life = 0.4f;
    float delay = 0;
    float alpha = 1;
    bool add = false;
    float over = 1.08f;
};

struct Puffs {
    std::optional<Color> color = std::nullopt;
    float up = 0.4f;
    float lift = 0.1f;
    float drag = 3;
    float grow = 1.6f;
    bool level = false;
    float delay = 0;
    float alpha = 1;
    bool add = false;
};

struct Debris {
    std::optional<Color> color = std::nullopt;
    float gravity = 9;
    bool add = false;
    float lift = 0.15f;
    float delay = 0;
};

struct HitFlip {
    float delay = 0;
    float turn = 0.35f;
    float speed = 1;
};

} // namespace FxArgs

// Every short-lived battle effect: puffs, sparks, debris, flashes, stars, ground rings and glows,
// flipbook animations and sprites flying along an arc. Built anew for each match under the match's
// world root, advanced once per frame with the match's frame time. Pure presentation: it never
// touches the simulation and draws from its own generator (Mulberry32 from 12345), so the same
// calls always give the same pictures.
//
// Positions are (tile x, tile y, height) in displayed tiles, placed through View::World; sizes are
// drawn widths in world units; angles are radians, counter-clockwise on screen. A sprite or
// flipbook name that the effect tables lack draws nothing (recipes then draw their fallbacks); an
// empty name is no name. Everything it made lives under its "Fx" object: once that is destroyed
// with the match scene every call does nothing. Main thread only.
class Fx {
public:
    static constexpr float Tau = 6.2831855f;
    static constexpr int MaxParticles = 600;
    static constexpr int MaxBooks = 40;

    struct Particle {
        Engine::SpriteRenderer* sr = nullptr; // its own, kept for the life of the pool
        Vec3 pos{};
        Vec3 vel{};
        float gravity = 0;
        float drag = 0;
        float size0 = 0;
        float size1 = 0;
        float life = 0;
        float hold = 0;
        float alpha = 1;
        float rot = 0;
        float spin = 0;
        float age = 0;       // negative while delayed
        float baseWidth = 1; // the sprite's width at scale 1
        float width = 0;     // a fixed vertical scale, or 0 to follow the size
        bool easeOut = false;
        bool ground = false;
        bool align = false;
        bool add = false;
        bool alive = false;
        Color color{};
        Color color1{};
        bool twoColors = false;
    };

    struct Flyer {
        SpritePtr tex;
        Vec3 from{};
        Vec3 to{};
        Vec3 last{};
        float time = 0;
        float age = 0; // since launch, the delay included
        float size = 0;
        float arc = 0;
        float delay = 0;
        Engine::SpriteRenderer* sr = nullptr;
        Engine::SpriteRenderer* glow = nullptr;
        std::string trail; // empty: none
        float trailTimer = 0;
        std::function<void(Vec3)> onHit;
    };

    struct Book {
        std::vector<SpritePtr> frames;
        float fps = 24;
        float width = 1; // the first frame's width at scale 1
        bool loop = false;
        bool add = false;
        bool ground = false;
    };

    struct BookPlay {
        const Book* book = nullptr;
        Engine::SpriteRenderer* sr = nullptr;
        Vec3 pos{};
        Vec3 vel{};
        float age = 0;  // book time, negative while delayed
        float life = 0; // book time
        float speed = 1;
        float size0 = 0;
        float size1 = 0;
        float rot = 0;
        float alpha = 1;
        Color color{};
    };

    using SpawnArgs = FxArgs::Spawn;
    using BookArgs = FxArgs::Book;
    using FlyArgs = FxArgs::Fly;
    using RingArgs = FxArgs::Ring;
    using PuffArgs = FxArgs::Puffs;
    using DebrisArgs = FxArgs::Debris;
    using HitFlipArgs = FxArgs::HitFlip;

    // registry: the unit registry's effect sprites and flipbooks; null for none, leaving only the
    // five sprites of the kit.
    Fx(Engine::SceneObject& parent, ArtKit& kit, const Art::UnitRegistry* registry);
    Fx(const Fx&) = delete;
    Fx& operator=(const Fx&) = delete;

    // Particles drawn in the last Update plus the flipbooks playing or waiting after it.
    int Live() const { return live; }
    void Update(float dt);

    // Primitives.
    void Spawn(std::string_view tex, Vec3 at, float size, float life, const SpawnArgs& a = {});
    // False only when the name is not a flipbook; true without playing when the player is full.
    bool Flipbook(std::string_view name, Vec3 at, float size, const BookArgs& a = {});
    bool HasBook(std::string_view name) const;
    void Fly(std::string_view tex, Vec3 from, Vec3 to, float time, float size, FlyArgs a = {});
    void Later(float delay, std::function<void()> act);
    float Rand();
    float Range(float a, float b);
    SpritePtr Pic(std::string_view name) const;
    // A sprite object from the free list (or a new one named `name`), reset, enabled, under parent
    // or the effects' root; null only once that root is gone.
    Engine::SpriteRenderer* TakeSprite(std::string_view name, Engine::SceneObject* parent = nullptr);
    void GiveBack(Engine::SpriteRenderer* sr);
    static Vec3 Up(Vec3 p, float h) { return {p.x, p.y, p.z + h}; }
    static Vec3 Gnd(Vec3 p) { return {p.x, p.y, 0.02f}; }
    static Color C(int rgb);

    // Composites.
    void Flash(Vec3 at, float size, std::optional<Color> color = {}, float life = 0.12f);
    void Star(Vec3 at, float size, std::optional<Color> color = {}, float life = 0.22f);
    void AreaRing(Vec3 at, float radius, const RingArgs& a = {});
    void GroundGlow(Vec3 at, float radius, Color color, float life = 0.5f, float strength = 0.7f);
    void DustRing(Vec3 at, float size, float delay = 0);
    void Puffs(Vec3 at, int n, std::string_view tex, float speed, float size, float life,
               const PuffArgs& a = {});
    void Debris(Vec3 at, int n, std::string_view tex, float speed, float up, float size, float life,
                const DebrisArgs& a = {});

    // Hits by attacking card.
    static std::string_view HitBook(std::string_view card);
    bool HitFlip(std::string_view card, Vec3 at, float size, const HitFlipArgs& a = {});
    void Hit(std::string_view card, Vec3 from, Vec3 at, float radius, bool big = false);

    // Impacts, spells, trails and the one-call effects.
    void Impact(std::string_view card, Vec3 at, float radius, bool big = false);
    void Spell(std::string_view card, Vec3 at, float radius);
    void Trail(std::string_view kind, Vec3 pos, float& timer, float dt);
    void Land(Vec3 at, Color team, float size = 1);
    void UchiageMarker(Vec3 at, float radius, float delay);
    void SpawnPuff(Vec3 at, float size);
    void Death(Vec3 at, Vec3 toward);
    void Dust(Vec3 at, float size = 1);
    void Splash(Vec3 at);
    void Muzzle(Vec3 at);
    void TowerFall(Vec3 at, bool captain, float top, float groundAt);
    void Awake(Vec3 at);

    // The generator's one draw: Mulberry32's raw output from a state, and that output as a
    // fraction in [0, 1] (the largest ones round to exactly 1 in single precision).
    static std::uint32_t NextRaw(std::uint32_t& state);
    static float ToUnit(std::uint32_t raw) { return static_cast<float>(raw) / 4294967296.0f; }

    // Read access for tools and tests.
    Engine::SceneObject* Root() const { return root.Get(); }
    const std::vector<Particle>& Particles() const { return particles; }
    const std::vector<BookPlay>& Playing() const { return playing; }
    const std::vector<Flyer>& Flyers() const { return flyers; }
    const std::map<std::string, Book, std::less<>>& Books() const { return books; }
    const std::map<std::string, SpritePtr, std::less<>>& Pics() const { return pics; }
    size_t PendingLater() const { return later.size(); }
    size_t SpareSprites() const { return spare.size(); }
    std::uint32_t Seed() const { return seed; }
    float Clock() const { return clock; }

private:
    int StepParticles(float dt);
    void StepBooks(float dt);
    void StepFlyers(float dt);

    Engine::ObjectHandle root;
    ArtKit* kit;
    std::map<std::string, SpritePtr, std::less<>> pics;
    std::map<std::string, Book, std::less<>> books;
    std::vector<Particle> particles;
    std::vector<Flyer> flyers;
    // Finished plays leave this list; its storage, reserved for the cap, is what gets reused.
    std::vector<BookPlay> playing;
    std::vector<std::pair<float, std::function<void()>>> later;
    float clock = 0;
    std::uint32_t seed = 12345;
    int live = 0;
    std::vector<Engine::ObjectHandle> spare;
    MaterialPtr plainMaterial;
    MaterialPtr defaultMaterial;
};

} // namespace Quildor::Arena
