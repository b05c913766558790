#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "engine/audio/AudioCommand.h"

namespace Quildor::Engine {

// The game's mixer: a deterministic "render N frames" over its voices, with no clock and no I/O
// of its own, so the audio callback and offline renders give the same samples. Its clock counts
// the frames rendered so far. Voices: one-shots that start at the next render and play once at a
// volume; and two music voices, each starting at an exact frame of that clock, once or looping
// on itself, whose volume changes glide over one render instead of jumping (no zipper clicks).
class Mixer {
public:
    static constexpr std::size_t MaxOneShots = 48;

    void Apply(AudioCommand command);
    // Mixes out.size() mono frames from the clock on into out (clipped to -1 .. 1) and advances
    // the clock by as many.
    void Render(std::span<float> out);

    std::int64_t Clock() const { return clock; }
    std::size_t ActiveOneShots() const;

private:
    struct OneShot {
        ClipPtr clip;
        std::size_t pos = 0;
        float volume = 0;
    };
    struct MusicVoice {
        ClipPtr clip;
        std::int64_t start = 0;
        bool loop = false;
        float gain = 0;
        float target = 0;
    };

    void RenderMusic(MusicVoice& voice, std::span<float> out);

    std::array<OneShot, MaxOneShots> shots;
    std::array<MusicVoice, 2> music;
    std::int64_t clock = 0;
};

} // namespace Quildor::Engine
