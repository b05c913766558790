// The whole frame of a busy practice match as a phone-sized screen shows it: 1080 by 1920 pixels in
// a hidden window (offscreen on llvmpipe), the board, bodies, effects, ambience and the HUD drawn,
// the game's time at 60 frames a second (a tick every third frame), the bot thinking on its worker.
//
// The real time of a case is the frame time, the frame finished by the driver. Counters:
// director_ms is the CPU time of the director's frame (stepping, bodies, effects, ambience, the
// HUD's feed and tick); main_thread_ms is the CPU time of the whole frame on the game's thread,
// which adds the scene's drawing, the HUD's layout and drawing and the part of llvmpipe's work done
// on the calling thread, so it bounds the game's own work from above; process_cpu_ms adds
// llvmpipe's rasterising threads.
#include <ctime>

#include <benchmark/benchmark.h>

#include "tools/practiceshot/PracticeStage.h"

namespace {

using namespace Quildor;

// Reading a pixel back waits for the driver to finish everything drawn before it.
void Finish(Tools::PracticeStage& stage) {
    benchmark::DoNotOptimize(stage.Host().Renderer()->ReadPixels(0, 0, 1, 1));
}

double CpuSeconds(clockid_t which) {
    timespec t{};
    clock_gettime(which, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void WholeFrame(benchmark::State& state) {
    // Seed 22 from its 62nd second: of the first forty seeds, the one whose board stays fullest
    // for ten seconds (sixteen entities or more), reached with a tick a frame.
    Tools::PracticeStage stage({.MatchSeconds = 62,
                                .Seed = 22,
                                .Width = 1080,
                                .Height = 1920,
                                .PoolThreads = 1,
                                .FrameSeconds = 1.0 / 20,
                                .TimeScale = "1"});
    stage.Clock().Step = 1.0 / 60;
    stage.Host().SetTimeScale(1);
    // The first frames at the new rate settle the pacer and the driver's caches.
    for (int i = 0; i < 30; ++i) stage.Host().Step();
    Finish(stage);

    double director = 0, mainThread = 0, process = 0;
    int entities = 0;
    for (auto _ : state) {
        const double d0 = stage.DirectorCpuSeconds();
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        stage.Host().Step();
        Finish(stage);
        mainThread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
        process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
        director += stage.DirectorCpuSeconds() - d0;
        entities += static_cast<int>(stage.Game().Mode().match->Entities.size());
    }
    if (stage.Game().Mode().match->Ended) state.SkipWithError("the match ended inside the measured frames");
    const auto average = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["director_ms"] = average(director * 1e3);
    state.counters["main_thread_ms"] = average(mainThread * 1e3);
    state.counters["process_cpu_ms"] = average(process * 1e3);
    state.counters["entities"] = average(entities);
    state.counters["tick"] = stage.Game().Mode().match->Tick;
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

} // namespace
