#pragma once
// The ambience over the code-built board, for screenshots: the board stage with the ambience
// built under the same world root, its foreground pieces following the stage's camera. The
// foreground pieces are fixture pictures painted here (no art ships); they are lopsided on
// purpose, so that a mirrored piece shows as mirrored. Each seat's half of the light pools takes
// a lantern colour of its own.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/FolderAssetLoader.h"
#include "engine/gfx/Material.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "render/Painter.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tools/boardshot/BoardStage.h"

namespace Quildor::Tools {

class AmbienceStage {
public:
    struct Shot {
        int Seat = 0;        // the local seat; seat 1 sees the board mirrored
        bool Fallen = false; // seat 0's lane-0 guard tower was already down when the scene was built
        float Time = 2;      // seconds of frames at 30 per second before the picture
    };

    // Fixture pictures, in pixels at 32 per world unit.
    struct Piece {
        const char* Name;
        int W, H;
        Engine::Vec2 Pivot;
        Engine::Vec2 Base; // a branch's dark knot near the screen edge; the lantern's paper body
        Engine::Vec2 Tip;  // the middle of a branch's largest leaf cluster; the lantern's tassel
    };
    static constexpr float PiecePpu = 32;
    static constexpr Piece MapleTop{"fg-maple-top", 160, 96, {0, 0.7f}, {40, 64}, {118, 52}};
    static constexpr Piece MapleNear{"fg-maple-near", 96, 96, {0, 0.4f}, {22, 43}, {78, 62}};
    static constexpr Piece Lantern{"fg-lantern", 48, 96, {0.5f, 1}, {28, 42}, {40, 10}};

    // The board's ground for the guard tower whose light a fall dims, in displayed tiles.
    static Engine::Vec2 FallenTower() {
        return Arena::View::Tiles(Sim::Arena::GuardX[0], Sim::Arena::GuardY);
    }

    AmbienceStage(int width, int height, const Shot& shot)
        : board(width, height, {.Seat = shot.Seat, .Overlay = false}) {
        // The renderer's own blend programs, as the game has them.
        for (const char* name : {"QuildorAdditive", "QuildorFlash", "QuildorOutline"})
            loader.Materials[name] = std::make_shared<const Engine::Material>(
                *Engine::FolderAssetLoader::BuiltInShader(name), name);
        for (const Piece& p : {MapleTop, MapleNear, Lantern})
            loader.Sprites[std::string("ArenaArt/") + p.Name] = Paint(p);
        kit = std::make_unique<Arena::ArtKit>(loader);
        saved = Arena::Ambience::HalfGlow;
        Arena::Ambience::HalfGlow = {Arena::Looks::Glow("lantern-kinpaku"),
                                     Arena::Looks::Glow("lantern-ume")};
        ambience = std::make_unique<Arena::Ambience>(board.World(), *kit, &board.Camera());
        if (shot.Fallen) ambience->TowerFell(FallenTower(), true);
        const int frames = static_cast<int>(shot.Time * 30 + 0.5f);
        for (int i = 0; i < frames; ++i) ambience->Tick(1.0f / 30);
    }
    ~AmbienceStage() { Arena::Ambience::HalfGlow = saved; }
    AmbienceStage(const AmbienceStage&) = delete;
    AmbienceStage& operator=(const AmbienceStage&) = delete;

    const Engine::Scene& Scene() const { return board.Scene(); }
    const Engine::Camera& Camera() const { return board.Camera(); }
    Arena::Ambience& Ambience() { return *ambience; }
    // For other arena layers drawn with the ambience: the match's world root and the kit.
    Engine::SceneObject& World() { return board.World(); }
    Arena::ArtKit& Kit() { return *kit; }

    // The screen pixel under a displayed tile position on the ground.
    Engine::Vec2 Pixel(float x, float y) const { return board.Pixel(x, y); }
    // The screen pixel where a texel of a hanging piece's picture is drawn.
    Engine::Vec2 PiecePixel(const Arena::Ambience::Hanging& h, const Piece& p, Engine::Vec2 texel) const {
        const Engine::Vec2 local{(texel.x - p.Pivot.x * static_cast<float>(p.W)) / PiecePpu,
                                 (texel.y - p.Pivot.y * static_cast<float>(p.H)) / PiecePpu};
        const Engine::Vec2 world = h.t->WorldMatrix().Apply(local);
        return board.Camera().WorldToScreen({world.x, world.y, 0});
    }

private:
    static Engine::SpritePtr Paint(const Piece& p) {
        using Arena::Color;
        Arena::Painter pic(p.W, p.H);
        const Color bark{0.3f, 0.18f, 0.11f, 1}, knot{0.22f, 0.13f, 0.08f, 1};
        const Color red{0.85f, 0.22f, 0.12f, 1}, orange{0.95f, 0.42f, 0.15f, 1}, deep{0.72f, 0.16f, 0.14f, 1};
        const Engine::Vec2 k = p.Base, f = p.Tip;
        if (std::string_view(p.Name) == Lantern.Name) {
            const Color dark{0.12f, 0.08f, 0.1f, 1}, gold{0.95f, 0.75f, 0.3f, 1};
            pic.Rect(23, 66, 25, 96, dark);
            pic.Ellipse(24, 48, 15, 20, dark).Ellipse(24, 48, 13, 18, {0.9f, 0.2f, 0.16f, 1});
            pic.Ellipse(20, 53, 4, 8, {1, 0.78f, 0.42f, 1});
            pic.Rect(14, 26, 34, 31, dark).Rect(14, 65, 34, 70, dark);
            // A tassel on one side only.
            pic.Line({32, 28}, {40, 13}, 3, gold).Circle(f.x, f.y, 5, gold);
        } else {
            const float w = static_cast<float>(p.W), h = static_cast<float>(p.H);
            const float y0 = p.Pivot.y * h;
            pic.Line({0, y0}, {f.x + 0.2f * (w - f.x), f.y}, 9, bark);
            pic.Line({(k.x + f.x) / 2, (y0 + f.y) / 2}, {f.x - 0.1f * w, h - 10}, 4, bark);
            pic.Circle(k.x, k.y, 0.09f * w + 4, knot);
            pic.Circle(f.x, f.y, 0.14f * w, red);
            pic.Circle(f.x + 0.14f * w, f.y - 0.12f * h, 0.08f * w, orange);
            pic.Circle(f.x - 0.12f * w, h - 14, 0.07f * w, deep);
            pic.Circle(f.x + 0.08f * w, f.y + 0.16f * h, 0.06f * w, orange);
        }
        return pic.Sprite(PiecePpu, p.Pivot, Engine::FilterMode::Bilinear, p.Name);
    }

    BoardStage board;
    Testing::RecordingAssetLoader loader;
    std::unique_ptr<Arena::ArtKit> kit;
    std::array<Arena::Color, 2> saved{};
    std::unique_ptr<Arena::Ambience> ambience;
};

} // namespace Quildor::Tools
