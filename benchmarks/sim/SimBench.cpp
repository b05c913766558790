// Stepping speed of the simulation on a busy mid-match position and on crowds of growing size,
// and the cost of the copy and hash that the practice bot and the lockstep client take.
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks/sim/SimPositions.h"
#include "sim/Match.h"

namespace {

using namespace Quildor::Sim;

void StepBusyMatch(benchmark::State& state) {
    const Match& base = BenchPositions::Busy();
    constexpr int Ticks = 20;
    for (auto _ : state) {
        state.PauseTiming();
        Match m = base.Clone();
        state.ResumeTiming();
        for (int i = 0; i < Ticks; ++i) benchmark::DoNotOptimize(m.Step().size());
    }
    state.counters["entities"] = static_cast<double>(base.Entities.size());
    state.counters["projectiles"] = static_cast<double>(base.Projectiles.size());
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Ticks, benchmark::Counter::kIsRate);
}
BENCHMARK(StepBusyMatch);

// The cost of one tick on a board of state.range(0) entities: ten ticks from the same crowd each
// iteration (a few die on the way, so the count is the one the ten ticks start from).
void StepCrowd(benchmark::State& state) {
    const Match base = BenchPositions::Crowd(static_cast<std::size_t>(state.range(0)));
    constexpr int Ticks = 10;
    std::size_t after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Match m = base.Clone();
        state.ResumeTiming();
        for (int i = 0; i < Ticks; ++i) benchmark::DoNotOptimize(m.Step().size());
        after = m.Entities.size();
    }
    state.counters["entities"] = static_cast<double>(base.Entities.size());
    state.counters["after"] = static_cast<double>(after);
    state.counters["s/tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * Ticks,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StepCrowd)->Arg(16)->Arg(50)->Arg(150)->Arg(650);

// What one bot decision does about 20 times: copy the match and look ahead 60 ticks.
void CloneAndLookAhead(benchmark::State& state) {
    const Match& base = BenchPositions::Busy();
    for (auto _ : state) {
        Match m = base.Clone();
        for (int i = 0; i < 60; ++i) m.Step();
        benchmark::DoNotOptimize(m.Hash());
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 60, benchmark::Counter::kIsRate);
}
BENCHMARK(CloneAndLookAhead);

void CloneAndHash(benchmark::State& state) {
    const Match& base = BenchPositions::Busy();
    for (auto _ : state) {
        Match m = base.Clone();
        benchmark::DoNotOptimize(m.Hash());
    }
    state.counters["entities"] = static_cast<double>(base.Entities.size());
}
BENCHMARK(CloneAndHash);

void HashOnly(benchmark::State& state) {
    const Match& base = BenchPositions::Busy();
    for (auto _ : state) benchmark::DoNotOptimize(base.Hash());
}
BENCHMARK(HashOnly);

} // namespace
