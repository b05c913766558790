// The ambience's costs: building it for a match with every piece present, and one frame's tick
// (20 pools, 30 motes, 6 hanging pieces and 2 lantern lights at the camera's edges), with the heap
// allocations each makes counted.
#include <memory>

#include <benchmark/benchmark.h>

#include "benchmarks/support/HeapAllocations.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Scene.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "tests/support/RecordingAssetLoader.h"

namespace {

using namespace Quildor;

// A kit with the additive material and a plain picture for each foreground piece.
Arena::ArtKit& Kit() {
    static Testing::RecordingAssetLoader loader;
    static std::unique_ptr<Arena::ArtKit> kit;
    if (!kit) {
        loader.Materials["QuildorAdditive"] =
            std::make_shared<const Engine::Material>(Engine::BlendKind::Additive, "QuildorAdditive");
        for (const char* name : {"ArenaArt/fg-maple-top", "ArenaArt/fg-maple-near", "ArenaArt/fg-lantern"})
            loader.Sprites[name] =
                Engine::Sprite::Whole(std::make_shared<Engine::Texture>(32, 32), {0, 0.5f}, 16);
        kit = std::make_unique<Arena::ArtKit>(loader);
    }
    return *kit;
}

Engine::Camera Portrait() {
    Engine::Camera cam;
    cam.SetViewport(1080, 1920);
    cam.HalfHeight = 19.5f;
    cam.Position = {9, 12.25f, -10};
    return cam;
}

void BM_BuildAmbience(benchmark::State& state) {
    const Engine::Camera cam = Portrait();
    Arena::ArtKit& kit = Kit();
    long long allocs = 0;
    for (auto _ : state) {
        Engine::Scene scene;
        const long long before = Benchmarks::HeapAllocations();
        Arena::Ambience a(scene.Create("World"), kit, &cam);
        allocs += Benchmarks::HeapAllocations() - before;
        benchmark::DoNotOptimize(a.Root());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildAmbience)->Unit(benchmark::kMicrosecond);

void BM_AmbienceTick(benchmark::State& state) {
    const Engine::Camera cam = Portrait();
    Engine::Scene scene;
    Arena::Ambience a(scene.Create("World"), Kit(), &cam);
    // A tower falls, so that pools flare and sink too.
    a.TowerFell({3.5f, 6.5f});
    for (int i = 0; i < 60; ++i) a.Tick(1.0f / 60);
    const long long before = Benchmarks::HeapAllocations();
    for (auto _ : state) {
        a.Tick(1.0f / 60);
        benchmark::DoNotOptimize(a.Time());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(Benchmarks::HeapAllocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmbienceTick);

} // namespace
