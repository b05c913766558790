#pragma once
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace Quildor::Engine {

// One instruction to the mixer, carried from the main thread to the audio callback.
struct AudioCommand {
    enum class Kind : std::uint8_t { None, PlayOnce, MusicStart, MusicStop, MusicVolume };

    Kind Type = Kind::None;
    int Voice = 0; // music voice, 0 or 1
    ClipPtr Clip;
    bool Loop = false;
    float Volume = 1;
    std::int64_t StartFrame = 0; // audio-clock frame at which a music voice starts
};

// The audio-clock frame nearest to a time in seconds.
inline std::int64_t FrameAt(double seconds) {
    return std::llround(seconds * AudioClip::Rate);
}

} // namespace Quildor::Engine
