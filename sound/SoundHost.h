#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Clock.h"

namespace Quildor::Arena {

// What `Sound` is built on: the audio output that carries its effect and music voices, and the
// engine services it reads. The director fills it from the engine; tests fill it with fakes.
struct SoundHost {
    // Required: effects, the two music voices and the audio clock. Must outlive the Sound.
    Engine::AudioOutput* Audio = nullptr;
    // Required: the engine's frame counter (effects are capped per frame).
    std::function<std::uint64_t()> FrameCount;
    // Required: unscaled time in seconds (the gap between shouts). Must outlive the Sound.
    const Engine::Clock* UnscaledTime = nullptr;
    // A uniform integer in 0 .. n - 1 for picking a shout; empty means a generator of our own.
    std::function<int(int n)> Random;
    // Loads a recorded clip by resource name, nothing when absent; empty means Engine::LoadClip.
    std::function<Engine::ClipPtr(std::string_view name)> Load;
};

} // namespace Quildor::Arena
