// The effects' costs per frame: one Update with the pools at their caps (600 live particles, 40
// flipbooks) and 20 flyers trailing sparks, and a steady burst (a falling tower and a heavy hit
// every frame) that reports the heap allocations each frame makes once the pools are warm.
#include <cmath>
#include <optional>

#include <benchmark/benchmark.h>

#include "benchmarks/support/HeapAllocations.h"
#include "render/Fx.h"
#include "tools/fxgallery/FxStage.h"

namespace {

using Quildor::Arena::Fx;
using Quildor::Engine::Vec3;
using Quildor::Tools::FxStage;

constexpr float Dt = 1.0f / 60;

// Pools at their caps: 600 long-lived particles of every kind of motion, 40 flipbooks (looping,
// so that all 40 keep playing) and 20 flyers that stay in the air, each trailing particles (dropped: the pool
// is full).
void Fill(Fx& fx) {
    const char* pictures[] = {"soft", "spark", "embers", "smoke-puff", "bone-shards", "shock-ring"};
    for (int i = 0; i < Fx::MaxParticles; ++i) {
        const float a = fx.Rand() * Fx::Tau, s = fx.Range(0.5f, 3);
        fx.Spawn(pictures[i % 6], {fx.Range(0, 18), fx.Range(0, 32), fx.Range(0, 2)}, 0.3f, 1e6f,
                 {.size1 = 0.6f,
                  .vel = {std::cos(a) * s, std::sin(a) * s, fx.Range(-1, 3)},
                  .gravity = i % 3 == 0 ? 4.0f : 0.0f,
                  .drag = i % 4 == 0 ? 2.0f : 0.0f,
                  .color1 = i % 5 == 0 ? std::optional(Fx::C(0xFF8040)) : std::nullopt,
                  .add = i % 2 == 0,
                  .ground = i % 7 == 0,
                  .align = i % 3 == 1,
                  .spin = 2,
                  .easeOut = i % 2 == 1});
    }
    for (int i = 0; i < Fx::MaxBooks; ++i)
        fx.Flipbook("smoke-warm", {fx.Range(0, 18), fx.Range(0, 32), 0.5f}, 1.5f,
                    {.rot = fx.Range(-0.3f, 0.3f), .vel = {0, 0, 0.2f}, .life = 1e6f});
    const char* trails[] = {"shell", "tsutsu", "hitodama", "kitsune", "kappa", "yuki-onna"};
    for (int i = 0; i < 20; ++i)
        fx.Fly("hitodama", {fx.Range(0, 18), fx.Range(0, 32), 1}, {fx.Range(0, 18), fx.Range(0, 32), 3}, 1e6f,
               0.3f, {.arc = 2, .trail = trails[i % 6], .glowSize = 0.5f});
    fx.Update(Dt);
}

void BM_UpdateFullPools(benchmark::State& state) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    Fill(fx);
    for (auto _ : state) fx.Update(Dt);
    state.counters["live"] = fx.Live();
    state.counters["flyers"] = static_cast<double>(fx.Flyers().size());
}
BENCHMARK(BM_UpdateFullPools)->Unit(benchmark::kMicrosecond);

// A falling tower and a heavy area hit every frame: the pools stay full and recycle.
void Burst(Fx& fx, int frame) {
    const float x = static_cast<float>(frame % 9) * 2;
    fx.TowerFall({x, 25, 0}, frame % 2 == 0, 3, 0.4f);
    fx.Hit("oni", {x, 10, 0}, {x + 1, 11, 0.4f}, 1.5f, true);
    fx.Update(Dt);
}

void BM_SteadyBurst(benchmark::State& state) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    int frame = 0;
    for (; frame < 600; ++frame) Burst(fx, frame); // warm: every pool at its working size
    const long long before = Quildor::Benchmarks::HeapAllocations();
    for (auto _ : state) Burst(fx, frame++);
    const long long made = Quildor::Benchmarks::HeapAllocations() - before;
    state.counters["allocs/frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["live"] = fx.Live();
}
BENCHMARK(BM_SteadyBurst)->Unit(benchmark::kMicrosecond);

} // namespace
