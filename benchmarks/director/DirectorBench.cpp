// The director: start-up to its first frame, and one frame of a busy practice match, on the
// director's own work alone (headless) and drawn.
#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "tools/practiceshot/PracticeStage.h"

namespace {

using namespace Quildor;

// A fresh scene host and director, from opening the host to the end of the first frame, with an
// empty assets folder: a plain start (home) and a tool start (straight into a practice match).
// "ready" is the director's own start-up figure: real seconds from the host's opening to the first
// frame.
void StartUpToFirstFrame(benchmark::State& state) {
    const bool practice = state.range(0) != 0;
    const bool headless = state.range(1) != 0;
    Testing::TempFolder folder("quildor-startbench");
    std::filesystem::create_directories(folder.Path() / "assets");
    double ready = 0;
    for (auto _ : state) {
        Engine::SettingsStore settings(folder.Path() / "config");
        Engine::CredentialStore credentials(folder.Path() / "state");
        Testing::FakeAudio audio;
        Engine::HttpHost http;
        Testing::RecordingUrlOpener opener;
        Engine::ThreadPool pool(1, "bot");
        Engine::FixedFrameClock clock(1.0 / 60);
        const auto opened = std::chrono::steady_clock::now();
        auto host =
            std::move(Engine::SceneHost::Open({.Window = {.Width = 540, .Height = 960, .Hidden = true},
                                               .Headless = headless,
                                               .Clock = &clock}))
                .Value();
        std::vector<std::string> args{"quildor"};
        if (practice) args.insert(args.end(), {"-autoplay", "-seed", "42"});
        auto game =
            std::make_unique<Arena::ArenaGame>(Arena::ArenaGame::Platform{.Pool = pool,
                                                                          .Settings = settings,
                                                                          .Credentials = credentials,
                                                                          .Audio = audio,
                                                                          .Http = http,
                                                                          .Opener = opener,
                                                                          .Assets = folder.Path() / "assets",
                                                                          .Args = args,
                                                                          .TickCount = [] { return 7u; }});
        host->Begin(*game);
        host->Step();
        ready += std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
        state.PauseTiming();
        // The director goes before the host it draws on.
        game.reset();
        host.reset();
        Art::UnitLibrary::Reset();
        Arena::ArenaGame::ForgetDefaultServer();
        state.ResumeTiming();
    }
    state.counters["ready_s"] = benchmark::Counter(ready, benchmark::Counter::kAvgIterations);
}
BENCHMARK(StartUpToFirstFrame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"practice", "headless"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One frame of a busy autoplay practice match (seed 16 at two and a half minutes: double energy,
// some twenty entities), with its tick: the bot thinks on its worker as in the game, and every
// frame steps one tick of 0.05 s.
void BusyMatchFrame(benchmark::State& state) {
    const bool headless = state.range(0) != 0;
    Tools::PracticeStage stage({.MatchSeconds = 150,
                                .Seed = 16,
                                .Headless = headless,
                                .PoolThreads = 1,
                                .FrameSeconds = Arena::ArenaGame::TickSeconds,
                                .TimeScale = "1"});
    int entities = 0;
    for (auto _ : state) {
        stage.Host().Step();
        entities += static_cast<int>(stage.Game().Mode().match->Entities.size());
    }
    state.counters["entities"] = benchmark::Counter(entities, benchmark::Counter::kAvgIterations);
    state.counters["tick"] = stage.Game().Mode().match->Tick;
}
BENCHMARK(BusyMatchFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("headless")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

} // namespace
