// The board's costs: building it for a match, a frame's tick, a rebuild of the placement mask
// (every rule test, two blurs and the texture fill), and painting the fall-back towers.
#include <benchmark/benchmark.h>

#include "engine/gfx/NullAssetLoader.h"
#include "engine/gfx/Scene.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/TowerArt.h"
#include "render/View.h"
#include "sim/Match.h"

namespace {

using namespace Quildor;

const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};

Arena::ArtKit& Kit() {
    static Engine::NullAssetLoader none;
    static Arena::ArtKit kit(none);
    return kit;
}

void BM_BuildBoard(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Scene scene;
        Arena::Board board(scene.Create("World"), Kit());
        benchmark::DoNotOptimize(board.Root());
    }
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMicrosecond);

void BM_TickWithOverlay(benchmark::State& state) {
    Engine::Scene scene;
    Arena::Board board(scene.Create("World"), Kit());
    Sim::Match m(1, Deck0, Deck1);
    board.ShowPlacement(m, 0, false);
    float t = 0;
    for (auto _ : state) {
        board.Tick(t += 0.016f);
        benchmark::DoNotOptimize(board.Shown());
    }
}
BENCHMARK(BM_TickWithOverlay);

void BM_RebuildMask(benchmark::State& state) {
    Engine::Scene scene;
    Arena::Board board(scene.Create("World"), Kit());
    Sim::Match closed(1, Deck0, Deck1), open = closed;
    open.Players[1].GuardIds[0] = 0;
    bool flip = false;
    for (auto _ : state) {
        // Each call has a new key, so each one rebuilds.
        board.ShowPlacement((flip = !flip) ? open : closed, 0, false);
        benchmark::DoNotOptimize(Arena::Board::MaskTexture()->Version());
    }
}
BENCHMARK(BM_RebuildMask)->Unit(benchmark::kMicrosecond);

void BM_PaintCaptainHall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Arena::TowerArt::MakeTower(true, Arena::View::Own));
}
BENCHMARK(BM_PaintCaptainHall)->Unit(benchmark::kMillisecond);

} // namespace
