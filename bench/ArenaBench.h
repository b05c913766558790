#pragma once
// The rendering bench: a scene of its own that fills an 18 by 32 arena with units of the unit
// registry walking up and down, stopping to attack on their own rhythm and throwing hit sprites and
// particle bursts, to measure how fast many animated sprites draw. Its overlay shows frame rate,
// slowest frame, memory and counts, with buttons that add or remove units and switch effects off.
// "-snapshot PATH" takes three screenshots at fixed scene times, logs a line for each and quits.
//
// Files: ArenaBench.cpp (start-up, camera, ground, shadow blob, adding and removing units, the
// frame), ArenaBenchUnits.cpp (a unit's step, drawing and hit), ArenaBenchParticles.cpp (spawning
// and stepping hit sprites and particles), ArenaBenchMeasure.cpp (frame statistics, snapshots,
// the overlay).
//
// Fields and operations are public: the scene is a developer tool, and its tests drive it by hand.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchHost.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/DebugOverlay.h"
#include "render/UnitRegistry.h"

namespace Quildor::Bench {

class ArenaBench {
public:
    struct Unit {
        Art::UnitArtPtr art;
        Engine::SceneObject* root = nullptr;
        Engine::SpriteRenderer* body = nullptr;
        Engine::SpriteRenderer* shadow = nullptr;
        Engine::Vec2 pos;    // tiles
        Engine::Vec2 facing; // (0, 1) up the arena or (0, -1) down
        std::string clip = "walk";
        float clipTime = 0;
        float stateTime = 0;
        bool hitDone = false;
    };

    struct Particle {
        Engine::SpriteRenderer* sr = nullptr;
        Engine::Vec2 pos; // tiles
        Engine::Vec2 vel; // tiles a second
        float height = 0; // above the ground, tiles
        float vHeight = 0;
        float life = 0;
        float age = 0;
        float size0 = 0;
        float size1 = 0;
        bool alive = false;
    };

    static constexpr float ArenaWidth = 18, ArenaDepth = 32, ElevDeg = 50;
    static constexpr int GroundOrder = -30000, ShadowOrder = -20000, AirOrder = 10000, FxOrder = 20000;
    // sin and cos of the camera's 50 degrees of elevation.
    static constexpr float DepthScale = 0.76604444f, HeightScale = 0.64278764f;
    static constexpr std::array<float, 3> SnapshotTimes{2.0f, 4.4f, 6.5f};
    // The most "-units" and "-particles" may ask for.
    static constexpr int MaxStartUnits = 5000, MaxParticlesPerHit = 1000;

    explicit ArenaBench(BenchHost& host);
    ArenaBench(const ArenaBench&) = delete;
    ArenaBench& operator=(const ArenaBench&) = delete;

    // Start-up, once the scene object exists; `args` is the program's command line. The caller has
    // run the self-check first (a run that asked for it builds no scene).
    void Start(std::span<const std::string_view> args);
    // The frame update: every unit's step, the particles, the statistics and the snapshots.
    void Update();
    // The overlay of figures and buttons, drawn once a frame after the update.
    void Overlay(Engine::Ui::DebugOverlay& gui);

    // Scene data, set from the command line by "-units" and "-particles".
    int startUnits = 12;
    int particlesPerHit = 12;

    Art::UnitRegistry registry;
    std::vector<Art::UnitArtPtr> allUnits;
    std::vector<Unit> units;
    std::vector<Particle> particles;
    Engine::SpritePtr blob;
    bool effects = true;

    float fpsTimer = 0, fpsFrames = 0, fps = 0, worstMs = 0, worstWindow = 0;
    float firstFrameAt = -1;
    std::int32_t seed = 7;

    std::optional<std::string> snapshotPath;
    int snapshotIndex = 0;
    float quitAt = -1;
    // A screenshot could not be written: the program ends with a failure.
    bool shotFailed = false;

    // The bench's own generator: a linear congruential step modulo 2^32, 16 bits of it as 0..1.
    float Rand();
    void SetUpCamera();
    void DrawGround();
    Engine::SpritePtr MakeBlob();
    void AddUnit();
    void RemoveUnit();
    void Step(Unit& u, float dt);
    void Draw(Unit& u, float period);
    void Hit(Unit& u);
    void Spawn(const Engine::SpritePtr& s, Engine::Vec2 at, Engine::Vec2 vel, float height, float vHeight,
               float life, float size0, float size1);
    void StepParticles(float dt);
    void Measure(float dt);
    void Snapshot();

    // The scene object that carries the bench; everything it makes hangs under it.
    Engine::SceneObject& Root() const { return *root; }
    int AliveParticles() const;

private:
    void ReadArguments(std::span<const std::string_view> args);
    // The clip a unit walks (or hovers, or idles) with.
    static const char* MovingClip(const Art::UnitArt& art);

    BenchHost& host;
    Engine::SceneObject* root = nullptr;
};

} // namespace Quildor::Bench
