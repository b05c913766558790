// The bodies' costs on a busy position (about fifty bodies fighting over both bridges, shots in
// flight): one step's mirror work (Sync, Handle for each event, Sweep, with the match's own Step
// left out of the timing) and one frame's Draw (the effects' frame after it left out), and one frame
// of a captain hall with its captain; with the heap allocations each makes counted.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks/support/HeapAllocations.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Scene.h"
#include "render/ArtKit.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/UnitLibrary.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sound/Sound.h"
#include "tests/support/FakeSoundHost.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tools/matchshot/UnitArtFixture.h"

namespace {

using namespace Quildor;

Arena::ArtKit& Kit() {
    static Testing::RecordingAssetLoader loader;
    static std::unique_ptr<Arena::ArtKit> kit;
    if (!kit) {
        for (auto [name, kind] : {std::pair{"QuildorAdditive", Engine::BlendKind::Additive},
                                  std::pair{"QuildorFlash", Engine::BlendKind::Flash},
                                  std::pair{"QuildorOutline", Engine::BlendKind::Outline}})
            loader.Materials[name] = std::make_shared<const Engine::Material>(kind, name);
        kit = std::make_unique<Arena::ArtKit>(loader);
    }
    return *kit;
}

// Twenty-four units a side, of every kind that walks or flies, met at both bridges, fought for
// a second and a half of the match.
const Sim::Match& Busy() {
    static const Sim::Match busy = [] {
        const std::vector<int> deck0 = {0, 5, 7, 19, 3, 17, 20, 23}, deck1 = {1, 6, 10, 18, 8, 15, 21, 22};
        Sim::Match m(2, deck0, deck1);
        const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18};
        for (int i = 0; i < 24; ++i) {
            for (int owner : {0, 1}) {
                const int card = kinds[(i + owner * 5) % std::size(kinds)];
                const int lane = i % 2, row = i / 2;
                const int x = (lane ? 14500 : 3500) + (row % 4 - 2) * 700;
                const int y = owner == 0 ? 12500 - (row / 4) * 900 : 19500 + (row / 4) * 900;
                m.Spawn(card, owner, x, y, 0);
            }
        }
        for (int t = 0; t < 30; ++t) m.Step();
        return m;
    }();
    return busy;
}

struct Scene {
    Testing::FakeSoundHost host;
    Arena::Sound sound{host.Host()};
    Engine::Scene scene;
    Engine::SceneObject& world = scene.Create("World");
    Arena::Fx fx{world, Kit(), &Tools::UnitArtFixture::Registry()};
    Arena::Bodies bodies{
        world, Kit(), fx, sound, &Tools::UnitArtFixture::Registry(), 0, Arena::Bodies::SeededRandom(1)};
    Sim::Match match = Busy().Clone();

    Scene() {
        bodies.Sync(match);
        bodies.AddRuins(match);
        bodies.Sweep();
    }
    void Frame(float alpha) {
        bodies.Draw(alpha, 1.0f / 60, time += 1.0f / 60);
        fx.Update(1.0f / 60);
    }
    float time = 0;
};

void UseFixtureArt() {
    static const auto source = std::make_shared<Tools::UnitArtFixture::Source>();
    Art::UnitLibrary::SetSource(source);
}

void BM_BodiesStep(benchmark::State& state) {
    UseFixtureArt();
    auto s = std::make_unique<Scene>();
    int ticks = 0;
    long long allocs = 0;
    size_t bodies = 0, shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++ticks > 40) {
            // The fight has thinned out: back to the busy position.
            s = std::make_unique<Scene>();
            ticks = 0;
        }
        ++s->host.frame;
        s->bodies.BeforeStep();
        const auto& events = s->match.Step();
        const long long before = Benchmarks::HeapAllocations();
        state.ResumeTiming();
        s->bodies.Sync(s->match);
        for (const auto& e : events) s->bodies.Handle(e, s->match);
        s->bodies.Sweep();
        state.PauseTiming();
        allocs += Benchmarks::HeapAllocations() - before;
        bodies += s->bodies.ById().size();
        shots += s->bodies.Shots().size();
        s->Frame(1);
        state.ResumeTiming();
    }
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), avg);
    state.counters["bodies"] = benchmark::Counter(static_cast<double>(bodies), avg);
    state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), avg);
}
BENCHMARK(BM_BodiesStep)->Unit(benchmark::kMicrosecond);

void BM_BodiesDraw(benchmark::State& state) {
    UseFixtureArt();
    Scene s;
    // A few steps in, so that every body has a clip and shots are under way.
    for (int i = 0; i < 10; ++i) {
        s.bodies.BeforeStep();
        const auto& events = s.match.Step();
        s.bodies.Sync(s.match);
        for (const auto& e : events) s.bodies.Handle(e, s.match);
        s.bodies.Sweep();
        for (int k = 1; k <= 3; ++k) s.Frame(static_cast<float>(k) / 3);
    }
    const long long before = Benchmarks::HeapAllocations();
    int k = 0;
    long long effects = 0;
    for (auto _ : state) {
        s.bodies.Draw(static_cast<float>(k++ % 3 + 1) / 3, 1.0f / 60, s.time += 1.0f / 60);
        benchmark::DoNotOptimize(s.bodies.Shake);
        // The effects' own frame follows, as in the game, outside the timing and the count.
        state.PauseTiming();
        const long long mark = Benchmarks::HeapAllocations();
        s.fx.Update(1.0f / 60);
        effects += Benchmarks::HeapAllocations() - mark;
        state.ResumeTiming();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Benchmarks::HeapAllocations() - before - effects),
                           benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = static_cast<double>(s.bodies.ById().size());
    state.counters["shots"] = static_cast<double>(s.bodies.Shots().size());
}
BENCHMARK(BM_BodiesDraw)->Unit(benchmark::kMicrosecond);

// One frame of the own captain hall with its captain on it: the hall's bar, its sleeping sign and
// the captain's breathing, looking and pacing with the in-between frame.
void BM_HallFrame(benchmark::State& state) {
    UseFixtureArt();
    Scene s;
    Arena::Bodies::Body& hall = *s.bodies.ById().Find(1);
    for (int i = 0; i < 600; ++i) s.bodies.DrawBody(hall, 1, 1.0f / 60, s.time += 1.0f / 60);
    const long long before = Benchmarks::HeapAllocations();
    for (auto _ : state) {
        s.bodies.DrawBody(hall, 1, 1.0f / 60, s.time += 1.0f / 60);
        benchmark::DoNotOptimize(hall.avatarT);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(Benchmarks::HeapAllocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HallFrame);

} // namespace
