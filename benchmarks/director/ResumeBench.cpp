// The director's resume: a resume line at tick 3000 with the server's log of every play, handled
// as the online pump handles it (the lockstep client's rebuild by replay, the match scene built
// anew and the log line), and the catch-up frames after it with 30 published ticks waiting.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "net/Wire.h"
#include "sim/Bot.h"
#include "sim/BotSettings.h"
#include "sim/MatchRunner.h"
#include "tests/director/ArenaGameTestAccess.h"
#include "tests/director/DirectorFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Quildor;
using Access = Testing::ArenaGameTestAccess;

constexpr int ResumeAt = 3000;

// A bot-against-bot match of the default deck on both sides to ResumeAt, and the server's log of
// its plays; the first seed whose match is still going there.
struct Played {
    std::uint32_t Seed = 0;
    std::vector<int> Deck;
    std::vector<Sim::TimedInput> Log;
};

Played PlayToResume() {
    Played p;
    p.Deck = Sim::MatchRunner::Deck(Arena::ArenaGame::PlayerDeck);
    for (std::uint32_t seed = 1;; ++seed) {
        Sim::Match m(seed, p.Deck, p.Deck);
        std::array<Sim::Bot, 2> bots{Sim::Bot(0, seed, Sim::BotSettings::Default()),
                                     Sim::Bot(1, seed + 1, Sim::BotSettings::Default())};
        std::vector<Sim::TimedInput> log;
        while (!m.Ended && m.Tick < ResumeAt) {
            std::vector<Sim::PlayInput> inputs;
            for (Sim::Bot& bot : bots)
                if (const auto play = bot.Decide(m); play && !m.CheckPlay(*play)) inputs.push_back(*play);
            for (const Sim::PlayInput& in : inputs) log.emplace_back(m.Tick, in);
            m.Step(inputs);
        }
        if (!m.Ended) {
            p.Seed = seed;
            p.Log = std::move(log);
            return p;
        }
    }
}

std::string ResumeLine(const Played& p) {
    return Sim::Net::Wire::Start("resume", "m1", p.Seed, 0, 3, "tok", p.Deck, p.Deck, "Aiko", "Ren") + " " +
           std::to_string(ResumeAt) + " " + Sim::Net::Wire::Log(p.Log);
}

// The resume line alone: the rebuild by replay, the new match scene and the log line.
void ResumeLineAtTick3000(benchmark::State& state) {
    const Played played = PlayToResume();
    const std::string line = ResumeLine(played);
    Testing::LogCapture quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Testing::DirectorRun>(Testing::DirectorRun::Options{.Step = 1.0 / 60});
        run->Home().Show(false);
        Access::OnlineWithoutConnection(run->Game());
        state.ResumeTiming();
        Access::Line(run->Game(), line);
        state.PauseTiming();
        if (run->Match().Tick != ResumeAt) state.SkipWithError("the resume did not reach its tick");
        run.reset();
        state.ResumeTiming();
    }
    state.counters["plays"] = static_cast<double>(played.Log.size());
}
BENCHMARK(ResumeLineAtTick3000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The frames after the resume with 30 ticks published past it, until the buffer is back at its
// target: the first catches up 28 at once, the rest pace normally.
void CatchUpAfterTheResume(benchmark::State& state) {
    const Played played = PlayToResume();
    const std::string line = ResumeLine(played);
    Testing::LogCapture quiet;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Testing::DirectorRun>(Testing::DirectorRun::Options{.Step = 1.0 / 60});
        run->Home().Show(false);
        Access::OnlineWithoutConnection(run->Game());
        Access::Line(run->Game(), line);
        for (int t = ResumeAt; t < ResumeAt + 30; ++t)
            Access::Line(run->Game(), "tick " + std::to_string(t) + " -");
        state.ResumeTiming();
        while (Access::Lockstep(run->Game()).Behind() > 2) {
            run->Frame();
            ++frames;
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CatchUpAfterTheResume)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
