#pragma once
#include "engine/gfx/Color.h"
#include "engine/gfx/Vec2i.h"
#include "engine/gfx/Vec3.h"

namespace Quildor::Arena {

using Engine::Color;
using Engine::Vec2;
using Engine::Vec2i;
using Engine::Vec3;

// The mapping from the simulation's milli-tiles to displayed tiles (mirrored through the arena's
// centre when the local player holds seat 1) and to world positions (tile y foreshortened as seen
// from 50 degrees above, heights lifted), the sorting-order bands and the side colours. Every
// drawing class goes through it so that all agree to the last bit.
class View {
public:
    static constexpr float ElevDeg = 50;
    static constexpr float UnitScale = 1.9f;
    static constexpr float W = 18;
    static constexpr float D = 32;

    static constexpr int GroundOrder = -30000;
    static constexpr int BoardOrder = -29800;
    static constexpr int DecalOrder = -29000;
    static constexpr int OverlayOrder = -28500;
    static constexpr int ShadowOrder = -20000;
    static constexpr int RingOrder = -19990;
    static constexpr int AirOrder = 10000;
    static constexpr int FxOrder = 20000;
    static constexpr int ForegroundOrder = 24000;
    static constexpr int BarOrder = 26000;
    static constexpr int GhostOrder = 27000;

    // sin and cos of 50 degrees as single-precision values.
    static constexpr float Depth = 0.76604444f;
    static constexpr float Height = 0.64278764f;
    static constexpr Color Own{0.3f, 0.66f, 1, 1};
    static constexpr Color Enemy{1, 0.33f, 0.4f, 1};

    // True while the local player sits in seat 1; set by the match set-up.
    static inline bool Flip = false;

    static Vec2 Tiles(int simX, int simY);
    static Vec3 World(Vec2 tiles, float height = 0);
    static Vec3 World(Vec3 xyh);
    // The ground tile position under a world point.
    static Vec2 FromWorld(Vec3 world);
    // The simulation cell under a displayed tile position, in the simulation's orientation.
    static Vec2i Cell(Vec2 tiles);
    // Nearer rows draw over farther ones; flying things above everything on the ground.
    static int Order(float yTiles, bool air);
    static Color Team(bool own) { return own ? Own : Enemy; }
    static Color Hex(int rgb, float a = 1);
};

} // namespace Quildor::Arena
