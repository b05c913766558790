// Start-up cost of the effects made in code, and the mixer's cost per callback.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/Mixer.h"
#include "sound/Sound.h"

namespace {

using namespace Quildor;

void BM_MakeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = Arena::Sound::MakeClips();
        benchmark::DoNotOptimize(clips);
    }
}
BENCHMARK(BM_MakeAllClips)->Unit(benchmark::kMillisecond);

// One device callback of 512 frames with both music voices and a busy moment of effects.
void BM_MixerRender512(benchmark::State& state) {
    const auto clips = Arena::Sound::MakeClips();
    Engine::Mixer mixer;
    using Kind = Engine::AudioCommand::Kind;
    mixer.Apply({Kind::MusicStart, 0, clips[Arena::Sound::Lose], true, 0.3f, 0});
    mixer.Apply({Kind::MusicStart, 1, clips[Arena::Sound::Win], true, 0.3f, 0});
    std::vector<float> out(512);
    for (auto _ : state) {
        if (mixer.ActiveOneShots() < 16) {
            for (int id = 0; id < 16; ++id) mixer.Apply({Kind::PlayOnce, 0, clips[id], false, 0.5f, 0});
        }
        mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerRender512);

} // namespace
