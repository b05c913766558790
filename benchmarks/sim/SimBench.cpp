// Stepping speed of the simulation on a busy mid-match position, and the cost of the copy and
// hash that the practice bot and the lockstep client take.
#include <array>
#include <vector>

#include <benchmark/benchmark.h>

#include "sim/Cards.h"
#include "sim/Match.h"

namespace {

using namespace Quildor::Sim;

const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};

// Both seats pour cards into both lanes with energy to spare until the armies have met: a
// position with dozens of units, buildings, projectiles and fights under way.
const Match& BusyPosition() {
    static const Match busy = [] {
        Match m(12345, Deck0, Deck1);
        while (m.Tick < 420) {
            std::vector<PlayInput> plays;
            for (int seat = 0; seat < 2; ++seat) {
                m.Players[static_cast<std::size_t>(seat)].Energy = Match::MaxEnergy;
                if (m.Tick % 15 != seat) continue;
                const int card = m.Players[static_cast<std::size_t>(seat)].Hand[0];
                const int lane = (m.Tick / 15) % 2;
                int cx = lane == 0 ? 3 : 14;
                int cy = seat == 0 ? 12 : 19;
                if (Cards::Get(card).Kind == CardKind::Spell) cy = seat == 0 ? 19 : 12;
                const PlayInput play(seat, card, cx, cy);
                if (!m.CheckPlay(play)) plays.push_back(play);
            }
            m.Step(plays);
        }
        return m;
    }();
    return busy;
}

void StepBusyMatch(benchmark::State& state) {
    const Match& base = BusyPosition();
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

// What one bot decision does about 20 times: copy the match and look ahead 60 ticks.
void CloneAndLookAhead(benchmark::State& state) {
    const Match& base = BusyPosition();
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
    const Match& base = BusyPosition();
    for (auto _ : state) {
        Match m = base.Clone();
        benchmark::DoNotOptimize(m.Hash());
    }
    state.counters["entities"] = static_cast<double>(base.Entities.size());
}
BENCHMARK(CloneAndHash);

void HashOnly(benchmark::State& state) {
    const Match& base = BusyPosition();
    for (auto _ : state) benchmark::DoNotOptimize(base.Hash());
}
BENCHMARK(HashOnly);

} // namespace
