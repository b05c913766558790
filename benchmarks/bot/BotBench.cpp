// How long the practice bot thinks, and how long a whole bot-against-bot match takes. A decision
// must stay well inside the bot's thinking period of half a second.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchmarks/sim/SimPositions.h"
#include "sim/Bot.h"
#include "sim/BotSettings.h"
#include "sim/Match.h"
#include "sim/MatchRunner.h"

namespace {

using namespace Quildor::Sim;

// One bot thinks again and again, as it does through a match (its generator runs on, so its
// candidate cells and its pick vary from decision to decision).
void Decide(benchmark::State& state, const Match& m, const BotSettings& settings) {
    Bot bot(0, 1, settings);
    for (auto _ : state) benchmark::DoNotOptimize(bot.Decide(m));
    state.counters["entities"] = static_cast<double>(m.Entities.size());
}

const Match& BenchmarkPosition() {
    static const Match m = BenchPositions::BotMatchBusiest();
    return m;
}

// The simulation benchmark's busy board (where a player who fills the board puts the bot) on one
// of seat 0's thinking ticks, with seat 0 at full energy.
const Match& CrowdedPosition() {
    static const Match m = [] {
        Match c = BenchPositions::Busy().Clone();
        c.Players[0].Energy = Match::MaxEnergy;
        return c;
    }();
    return m;
}

void BM_DecideDefault(benchmark::State& state) {
    Decide(state, BenchmarkPosition(), BotSettings::Default());
}
void BM_DecidePracticeTop(benchmark::State& state) {
    Decide(state, BenchmarkPosition(), BotSettings::Practice(2));
}
void BM_DecideDefaultBusy(benchmark::State& state) {
    Decide(state, CrowdedPosition(), BotSettings::Default());
}

void BM_BotMatch(benchmark::State& state) {
    const std::vector<int> deck0 = MatchRunner::Deck(BenchPositions::BotIds0);
    const std::vector<int> deck1 = MatchRunner::Deck(BenchPositions::BotIds1);
    const auto seed = static_cast<std::uint32_t>(state.range(0));
    int ticks = 0;
    for (auto _ : state) {
        const MatchResult r = MatchRunner::Play(seed, deck0, deck1);
        ticks = r.Ticks;
        benchmark::DoNotOptimize(r.Checkpoints.back());
    }
    state.counters["ticks"] = ticks;
}

} // namespace

BENCHMARK(BM_DecideDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecidePracticeTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecideDefaultBusy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotMatch)->Arg(1)->Arg(7)->Arg(20261122)->Unit(benchmark::kMillisecond);
