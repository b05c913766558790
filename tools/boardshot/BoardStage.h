#pragma once
// The code-built board alone in a scene with a camera that frames it, for screenshots: the
// overlay of one seat's placement rule fully faded in, as the local player of that seat sees it.
#include <memory>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/NullAssetLoader.h"
#include "engine/gfx/Scene.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/View.h"
#include "sim/Match.h"

namespace Quildor::Tools {

class BoardStage {
public:
    struct Shot {
        int Seat = 0;           // the local seat; seat 1 sees the board mirrored
        bool LeftOpen = false;  // the seat's pocket in lane 0 (small x of the simulation)
        bool RightOpen = false; // and in lane 1
        bool Overlay = true;
    };

    BoardStage(int width, int height, const Shot& shot) {
        Arena::View::Flip = shot.Seat == 1;
        board = std::make_unique<Arena::Board>(world, kit);
        camera.SetViewport(width, height);
        // 22 world units across: the board, its fence and the lanterns' glow.
        camera.HalfHeight = 11 / camera.Aspect();
        camera.Position = {9, 16 * Arena::View::Depth, -10};
        camera.Background = {0, 0, 0, 1};
        if (shot.Overlay) {
            Sim::Match m = Match(shot);
            board->ShowPlacement(m, shot.Seat, false);
        }
        // Three frames a tenth of a second apart: the fade is complete.
        for (float t : {0.0f, 0.1f, 0.2f}) board->Tick(t);
    }
    ~BoardStage() { Arena::View::Flip = false; }
    BoardStage(const BoardStage&) = delete;
    BoardStage& operator=(const BoardStage&) = delete;

    const Engine::Scene& Scene() const { return scene; }
    // The match's world root, for other arena layers drawn over the board.
    Engine::SceneObject& World() { return world; }
    const Engine::Camera& Camera() const { return camera; }
    Arena::Board& Board() { return *board; }

    // The screen pixel under a displayed tile position on the ground.
    Engine::Vec2 Pixel(float x, float y) const {
        return camera.WorldToScreen(Arena::View::World(Engine::Vec2{x, y}));
    }

private:
    static Sim::Match Match(const Shot& shot) {
        const std::vector<int> deck0 = {0, 1, 3, 4, 17, 6, 20, 2}, deck1 = {5, 3, 2, 11, 9, 18, 20, 21};
        Sim::Match m(1, deck0, deck1);
        // The pockets open when the other seat's guard towers of those lanes are gone.
        auto& guards = m.Players[static_cast<size_t>(1 - shot.Seat)].GuardIds;
        if (shot.LeftOpen) guards[0] = 0;
        if (shot.RightOpen) guards[1] = 0;
        return m;
    }

    Engine::NullAssetLoader none;
    Arena::ArtKit kit{none};
    Engine::Scene scene;
    Engine::SceneObject& world = scene.Create("World");
    std::unique_ptr<Arena::Board> board;
    Engine::Camera camera;
};

} // namespace Quildor::Tools
