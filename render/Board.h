#pragma once
#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2i.h"

namespace Quildor::Sim {
class Match;
}

namespace Quildor::Engine {
class SceneObject;
class SpriteRenderer;
} // namespace Quildor::Engine

namespace Quildor::Arena {

class ArtKit;
using Engine::Color;
using Engine::SpritePtr;
using Engine::Vec2i;

// The arena floor under everything else (a painted picture when the art exists, else code-made
// tiles and quads), the side lanterns, and the overlay that shows, while a card is dragged, where
// it may not be placed: a small mask computed from the placement rule, blurred, faded in and out,
// with glowing lines along its border and a soft cursor on the cell under the finger. Built anew
// for each match under the match's world root; everything it makes lives under its "Board" object
// and goes with the match scene. Main thread only.
class Board {
public:
    static constexpr float PlatePixelsPerTile = 64;
    static constexpr int MaskPerTile = 2;
    static constexpr int MaskPad = 1;
    static constexpr int MaskW = 40;
    static constexpr int MaskH = 68;
    static constexpr float DimStrength = 0.5f;
    static constexpr float FadeTime = 0.15f;
    static constexpr int MaxEdges = 8;
    static constexpr Color DimColor{0.04f, 0.02f, 0.09f, 1};
    static constexpr Color EdgeColor{1, 0.8f, 0.48f, 1};

    Board(Engine::SceneObject& parent, ArtKit& kit);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Per frame, with the running time in seconds.
    void Tick(float time);
    // Starts showing where `owner` may not place a unit or building; a spell hides the overlay.
    void ShowPlacement(const Sim::Match& m, int owner, bool spell);
    void HidePlacement();
    // The cursor on a simulation cell: warm when the play is valid, red otherwise.
    void Cursor(Vec2i cell, bool valid);

    // The placement rule of units and buildings in cell units, for the overlay.
    static bool Forbidden(int owner, bool open0, bool open1, int cx, int cy);

    // The overlay's mask texture, shared by every board of the process (null before the first).
    static Engine::TexturePtr MaskTexture();

    // Read access for tools and tests.
    Engine::SceneObject* Root() const { return root.Get(); }
    Engine::SpriteRenderer* Overlay() const;
    Engine::SpriteRenderer* CursorRenderer() const;
    Engine::SpriteRenderer* EdgeRenderer(int k) const;
    int EdgeCount() const { return edgeCount; }
    float Shown() const { return shown; }

private:
    struct Rect {
        float x, y, w, h;
    };
    Engine::SpriteRenderer& Sprite(std::string name, SpritePtr s, int order);
    Engine::SpriteRenderer& Quad(std::string name, Rect tiles, Color c, int order);
    static void Place(Engine::SpriteRenderer& sr, Rect tiles);
    void ProceduralFloor();
    void DrawLanterns();
    void MakeOverlay();
    void BuildMask(int owner, bool open0, bool open1);
    void BuildEdges(int owner, bool open0, bool open1);
    void Edge(int ax, int ay, int bx, int by);
    bool Alive() const { return root.Alive(); }

    Engine::ObjectHandle root;
    ArtKit* kit;
    Engine::SpriteRenderer* cursor = nullptr;
    std::vector<std::pair<Engine::SpriteRenderer*, float>> lanternGlows;
    Engine::SpriteRenderer* dim = nullptr;
    std::vector<Engine::SpriteRenderer*> edges;
    int edgeCount = 0;
    int maskKey = INT_MIN;
    float shown = 0;
    float shownTarget = 0;
    float lastTick = -1;
};

} // namespace Quildor::Arena
