#pragma once
// Ambience.cpp builds the pieces and paints the two small pictures; AmbienceTick.cpp moves them
// every frame and dims the light around a fallen tower.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"

namespace Quildor::Engine {
class Camera;
class SceneObject;
class SpriteRenderer;
} // namespace Quildor::Engine

namespace Quildor::Arena {

class ArtKit;
using Engine::Color;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;

// The arena's mood layer: soft pools of lantern light on the ground tinted by each side's lantern
// colour, dark fades along the board's edges, maple leaves drifting down and embers rising, and
// foreground branches and a paper lantern hanging in at the screen's edges, all swaying. Built for
// each match under the match's world root; every piece is made at construction and lives under
// its "Ambience" object. It draws from a generator of its own, never the simulation's or the
// effects'. Main thread only.
class Ambience {
public:
    static constexpr Color Warm{1, 0.66f, 0.32f, 1};
    // The light pools' tint per simulation seat: 0 for the half y < 16 tiles, 1 for the other.
    // The match set-up writes each seat's lantern colour here before it builds the ambience.
    static inline std::array<Color, 2> HalfGlow{Warm, Warm};

    // A pool of light on the ground.
    struct Glow {
        Engine::SpriteRenderer* sr = nullptr;
        float alpha = 0; // base opacity
        float phase = 0;
        float speed = 0; // flicker rate
        Vec2 at{};       // displayed tiles
        float level = 1; // brightness factor
        float target = 1;
        float flare = 0; // extra brightness that decays
    };

    // A drifting leaf or a rising ember, in displayed tiles.
    struct Mote {
        Engine::SpriteRenderer* sr = nullptr;
        Vec2 pos{};
        Vec2 vel{};     // tiles per second
        float spin = 0; // radians per second
        float phase = 0;
        float alpha = 0;
        bool leaf = false;
    };

    // A foreground piece hanging in at a screen edge.
    struct Hanging {
        Engine::SceneObject* t = nullptr;
        bool right = false;   // at the right edge, drawn mirrored
        bool fromTop = false; // y measured down from the screen's top
        float x = 0;          // distance in from the screen edge, world units
        float y = 0;
        float rot = 0; // rest angle, degrees
        float amp = 0; // sway amplitude, degrees
        float period = 1;
        float phase = 0;
        Engine::SpriteRenderer* glow = nullptr;
        float glowDrop = 0; // distance of the glow below the pivot
        float glowAlpha = 0;
    };

    // With a camera the foreground pieces follow its edges; without one they are not moved.
    Ambience(Engine::SceneObject& parent, ArtKit& kit, const Engine::Camera* camera = nullptr);
    Ambience(const Ambience&) = delete;
    Ambience& operator=(const Ambience&) = delete;

    // Per frame, with the match's frame time in seconds: flicker, drift and sway.
    void Tick(float dt);
    // Dims the pools within 1.5 tiles of a fallen tower (displayed tiles): a flash that fades
    // while the light sinks to 30 %, or at once for a tower that was already down.
    void TowerFell(Vec2 tiles, bool instant = false);

    // The dark band along a board edge, darkest at its pivot, and the maple leaf.
    static SpritePtr MakeFade();
    static SpritePtr MakeLeaf();
    // The pictures above, by name, for the art dump and the golden hashes.
    static std::vector<std::pair<std::string, TexturePtr>> CodeMadePictures();

    // Read access for tools and tests.
    Engine::SceneObject* Root() const { return root.Get(); }
    const std::vector<Glow>& Glows() const { return glows; }
    const std::vector<Mote>& Motes() const { return motes; }
    const std::vector<Hanging>& Hangings() const { return hangings; }
    float Time() const { return time; }
    std::uint32_t Seed() const { return seed; }

private:
    float Rand();
    void Pool(ArtKit& kit, int x, int y, float size, float alpha);
    void Edge(const SpritePtr& fade, Vec2 at, Vec2 size, float angle);
    void NewMote(const Engine::MaterialPtr& add, const SpritePtr& pic, bool leaf);
    void Respawn(Mote& m, bool atEdge);
    // Adds the piece `name` with the placement and sway of `h` (null when the art is missing).
    Hanging* Hang(ArtKit& kit, std::string_view name, Hanging h, float size, bool byWidth, int order);
    void TickForeground();

    std::vector<Hanging> hangings;
    Engine::ObjectHandle root;
    std::vector<Glow> glows;
    std::vector<Mote> motes;
    float time = 0;
    std::uint32_t seed = 2024;
    const Engine::Camera* camera;
};

} // namespace Quildor::Arena
