#pragma once
// The arena's mirror of the match. Files:
//   Bodies.cpp         construction, the captains' and halls' statics, look-ups, small helpers
//   BodiesMirror.cpp   BeforeStep, Sync, Create, CreateShot and Sweep: following the match
//   BodiesEvents.cpp   Handle: sounds, shakes, effects and small animations for each event
//   BodiesDraw.cpp     Draw, DrawBody, Animate, StickyFacing, DrawFlash, Bar, SizeTo, DrawShot
//   BodiesFall.cpp     StartFall, DrawFall, Ruin, AddRuins, Ruins: towers falling and ruins
//   BodiesCaptain.cpp  DrawCaptain: the captain standing on its hall
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vec2.h"
#include "engine/gfx/Vec3.h"
#include "render/UnitArt.h"

namespace Quildor::Engine {
class SceneObject;
class SpriteRenderer;
} // namespace Quildor::Engine

namespace Quildor::Sim {
class Match;
struct Entity;
struct Projectile;
struct SimEvent;
} // namespace Quildor::Sim

namespace Quildor::Art {
struct UnitRegistry;
}

namespace Quildor::Arena {

class ArtKit;
class Fx;
class Sound;
using Engine::Color;
using Engine::Vec2;
using Engine::Vec3;

// The battle scene's one-way mirror of the simulation: one on-screen body for every unit,
// building and tower of the match, one shot for every projectile, and the ruins of fallen towers.
// It turns the match's events into sounds, screen shake, effects and small animations, and draws
// everything each frame interpolated between the last two steps. It reads the match and never
// writes it. Positions are displayed tiles (View::Tiles, mirrored for seat 1). Built anew for each
// match under the match's world root; once that root is gone every call does nothing. Main
// thread only.
class Bodies {
public:
    static constexpr float DropTime = 0.26f; // a dropped unit's fall
    static constexpr float LandTime = 0.24f; // its squash on landing
    static constexpr float HitTime = 0.12f;  // a hit unit's recoil
    static constexpr float GroundAt = 0.45f; // the share of a tower's fall at which it hits the ground

    using Renderer = Engine::SpriteRenderer;

    // One entity or ruin on screen. Timers hold -1 while idle.
    struct Body {
        int id = 0;
        int owner = 0;
        int card = -1; // -1 for towers
        bool own = false;
        bool air = false;
        bool tower = false;
        bool captain = false;
        bool building = false;
        bool ruined = false;
        Art::UnitArtPtr art; // null for towers and when the art is missing
        float scale = 1;     // sprite scale: the art's scale times the view's unit scale
        float top = 0;       // the sprite's top above the feet, world units
        float radius = 0;    // the simulation radius, tiles

        Engine::SceneObject* go = nullptr;
        Renderer* body = nullptr;
        Renderer* flash = nullptr;
        Renderer* shadow = nullptr;
        Renderer* ring = nullptr;
        Renderer* barBg = nullptr;
        Renderer* barFill = nullptr;
        Renderer* status = nullptr;
        Renderer* zz = nullptr;
        Renderer* avatar = nullptr;

        // The captain on a hall.
        Art::UnitArtPtr avatarArt;
        float avatarT = 0;
        float avatarAttackT = -1;
        Renderer* avatarNext = nullptr; // the in-between frame
        Vec3 avatarBase{};
        Vec2 avatarLook{0, -1};
        Vec2 avatarAim{};
        float lookT = 2;
        float paceT = 7;
        float paceX = 0;
        float paceGoal = 0;
        float moodT = -1;
        float hopT = -1;
        float hopSize = 0;
        int mood = 0; // 1 cheer, 2 dismay, 3 alarm
        float avatarSize = 1;

        Vec2 prev{}, cur{}, pos{}, facing{};
        float prevJump = 0, curJump = 0, jumpH = 0;
        bool jumping = false, wasJumping = false;
        int prevClock = 0, curClock = 0; // the attack clock, hundredths of a tick
        int target = 0, hp = 0, maxHp = 0;
        bool attacking = false, deploying = false, stunned = false, frozen = false, slowed = false,
             held = false, moving = false, asleep = false;

        float flashT = 0;
        float clipTime = 0;
        float oneShotT = -1;
        float deathT = -1;
        float dripT = 0;
        float dropT = -1;
        bool landed = false;
        float flashDur = 0.1f;
        float flashPeak = 0;
        float hitT = -1;
        float hitAmp = 0;
        Vec2 hitDir{};
        Vec3 shadowScale{1, 1, 1};

        float fallT = -1;
        float fallDur = 0;
        float fallLean = 0; // the side a tower tips to
        bool fallGround = false;
        Renderer* rubble = nullptr; // the wreck fading in under a falling tower

        const Art::ClipArt* lastClip = nullptr;
        int lastFrame = 0;
        int dir8 = -1; // the sticky eighth-turn facing
        int seen = 0;  // the stamp of the last step that saw the entity

        bool Down() const { return ruined || fallT >= 0; }
        float Fly() const;
        Vec3 Xyh() const { return {pos.x, pos.y, Fly() + jumpH}; }
        // The point that shots and hits aim at.
        Vec3 Chest() const;
    };

    // One projectile in flight.
    struct Shot {
        int id = 0;
        int owner = 0;
        std::string kind; // the shooter's card id, "tower", or "hitodama" for a spell
        bool big = false; // it freezes
        Renderer* sr = nullptr;
        Renderer* glow = nullptr;
        Vec2 prev{}, cur{}, target{};
        float h0 = 0, h1 = 0;
        float arc = 0;
        float total = 0.5f; // path length, tiles
        float trailTimer = 0;
        float size = 0;
        Vec3 lastWorld{};
        int seen = 0;
    };

    // Records by id in the order they were first added; a removed record leaves the order.
    template <typename T>
    class Dictionary {
    public:
        T* Find(int id) const {
            auto it = index.find(id);
            return it == index.end() ? nullptr : it->second;
        }
        T& Add(std::unique_ptr<T> item) {
            T& ref = *item;
            index[ref.id] = &ref;
            items.push_back(std::move(item));
            return ref;
        }
        std::unique_ptr<T> Take(int id) {
            auto it = std::find_if(items.begin(), items.end(), [id](const auto& p) { return p->id == id; });
            if (it == items.end()) return nullptr;
            std::unique_ptr<T> out = std::move(*it);
            items.erase(it);
            index.erase(id);
            return out;
        }
        size_t size() const { return items.size(); }
        bool empty() const { return items.empty(); }
        auto begin() const { return items.begin(); }
        auto end() const { return items.end(); }

    private:
        std::vector<std::unique_ptr<T>> items;
        std::unordered_map<int, T*> index;
    };

    // A uniform number in [0, 1) for the captain's idle behaviour.
    using Random = std::function<float()>;
    // A fixed sequence from a seed, so that pictures come out the same on every run.
    static Random SeededRandom(std::uint32_t seed);

    // `registry` is the director's unit registry; unit art reaches the bodies through UnitLibrary.
    // An empty `random` draws from a generator seeded by the system.
    Bodies(Engine::SceneObject& parent, ArtKit& kit, Fx& fx, Sound& sound, const Art::UnitRegistry* registry,
           int local, Random random = {});
    Bodies(const Bodies&) = delete;
    Bodies& operator=(const Bodies&) = delete;

    // The seats' looks, written by the match set-up.
    static inline std::string OwnCaptain = "kitsune";
    static inline std::string OwnHall;
    static inline std::string EnemyHall;
    // The enemy's captain; with none set, whichever of "tanuki" and "kitsune" the own one is not.
    static std::string_view EnemyCaptain();
    static void SetEnemyCaptain(std::string id) { enemyCaptain = std::move(id); }

    // Screen-shake request; reactions raise it, the director takes it each frame and sets it to 0.
    float Shake = 0;

    // Each simulation step, in this order: BeforeStep, the match's Step, Sync, Handle for each of
    // the step's events in order, Sweep.
    void BeforeStep();
    void Sync(const Sim::Match& m);
    void Handle(const Sim::SimEvent& e, const Sim::Match& m);
    void Sweep();
    // Each frame: alpha is the share of the step interval since the last step (up to 1.5 online),
    // dt the frame time and time the scene time, in seconds.
    void Draw(float alpha, float dt, float time);

    // At set-up, after the first Sync and before the first Sweep: the ruins of towers that fell
    // before the match was joined, with ids -1, -2 and so on.
    void AddRuins(const Sim::Match& m);

    // Living bodies and ruins, in the order they were made.
    const Dictionary<Body>& ById() const { return byId; }
    const Dictionary<Shot>& Shots() const { return shots; }
    const std::vector<std::unique_ptr<Body>>& Dying() const { return dying; }
    // The tower bodies, in the dictionary's order.
    class TowerView {
    public:
        using Items = std::vector<std::unique_ptr<Body>>::const_iterator;
        class Iterator {
        public:
            Iterator(Items at, Items end) : at(at), end(end) { Skip(); }
            const Body& operator*() const { return **at; }
            Iterator& operator++() {
                ++at;
                Skip();
                return *this;
            }
            bool operator==(const Iterator& other) const { return at == other.at; }

        private:
            void Skip() {
                while (at != end && !(*at)->tower) ++at;
            }
            Items at, end;
        };
        TowerView(Items first, Items last) : first(first), last(last) {}
        Iterator begin() const { return {first, last}; }
        Iterator end() const { return {last, last}; }

    private:
        Items first, last;
    };
    TowerView Towers() const { return {byId.begin(), byId.end()}; }
    Engine::SceneObject* Root() const { return root.Get(); }

    // The art for a card, with the scale it is drawn at; null when missing or without any clip.
    static Art::UnitArtPtr ArtFor(std::string_view cardId, float& scale);
    static std::string_view HallOf(bool own) { return own ? OwnHall : EnemyHall; }
    static float CaptainSize(std::string_view id) { return id == "oni" ? 0.8f : 1.0f; }
    static std::string_view CardId(const Body& b);
    static Vec3 Ground(int x, int y);
    // The chest height of the first body within 0.2 tiles of a displayed point, else 0.3.
    float TargetHeightAt(int x, int y) const;

    // Drawing one body, and its parts.
    void DrawBody(Body& b, float alpha, float dt, float time);
    static void Animate(Body& b, float alpha, float dt);
    // (stored direction 0..4, flip), turning only 30 degrees past the middle of the current eighth.
    static std::pair<int, bool> StickyFacing(Body& b);
    static void DrawFlash(Body& b, float dt);
    static void Bar(Body& b, float frac, float width, float height, bool tower);
    static void SizeTo(Renderer* sr, float tiles);
    void DrawShot(Shot& s, float alpha, float dt);

    // Tower falls, ruins and the captain.
    void StartFall(Body& b);
    void DrawFall(Body& b, float dt);
    void Ruin(Body& b);
    void DrawCaptain(Body& b, float dt);

    static void Flash(Body& b, float peak, float seconds);
    static Color WithA(Color c, float a) { return {c.r, c.g, c.b, a}; }

private:
    Body& Create(const Sim::Entity& e);
    Shot& CreateShot(const Sim::Match& m, const Sim::Projectile& p);
    // One ruin body, for a tower that fell before the match was joined.
    Body& Ruins(int id, int owner, bool captain, int x, int y);
    Renderer& Child(Body& b, std::string name, Engine::SpritePtr s, int order);
    Renderer& FlashChild(Body& b);
    void StartDeath(std::unique_ptr<Body> b);
    void CardPlayed(const Sim::SimEvent& e);
    void Spawned(const Sim::SimEvent& e);
    void Damaged(const Sim::SimEvent& e);
    void Fired(const Sim::SimEvent& e);
    void Impact(const Sim::SimEvent& e);
    void Died(const Sim::SimEvent& e, const Sim::Match& m);
    void TowerDestroyed(const Sim::SimEvent& e);
    void CaptainAwake(const Sim::SimEvent& e);
    void SpellLanded(const Sim::SimEvent& e);
    void DrawTower(Body& b, float dt, float time);
    void DrawUnit(Body& b, float alpha, float dt, float time);
    bool Alive() const { return root.Alive(); }

    static inline std::string enemyCaptain;

    Engine::ObjectHandle root;
    ArtKit* kit;
    Fx* fx;
    Sound* sound;
    int local;
    Random random;
    Dictionary<Body> byId;
    std::vector<std::unique_ptr<Body>> dying;
    Dictionary<Shot> shots;
    std::vector<int> scratch;
    // Card index + seat * 1000 of the cards played in the current step.
    std::vector<int> playedThisStep;
    int stamp = 0;
};

} // namespace Quildor::Arena
