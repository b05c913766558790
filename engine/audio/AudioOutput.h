#pragma once
#include "engine/audio/AudioClip.h"

namespace Quildor::Engine {

// What the game's sound code drives: one-shot effects, and two music voices that start at a given
// time of the audio clock. Implemented by the device (`AudioDevice`), by an offline mixer that a
// test or tool renders by hand (`OfflineAudio`), and by recording fakes in tests. Main thread only.
class AudioOutput {
public:
    static constexpr int MusicVoices = 2;

    virtual ~AudioOutput() = default;

    // Plays the clip once from its start at the volume (1 is the clip as it is).
    virtual void PlayOnce(ClipPtr clip, float volume) = 0;
    // Gives music voice 0 or 1 the clip, replacing whatever it played, to start at `startAt`
    // seconds of the audio clock (a time already past starts at once, at the sample it would have
    // reached). A looping voice repeats the clip on itself without a gap.
    virtual void MusicStart(int voice, ClipPtr clip, bool loop, float volume, double startAt) = 0;
    virtual void MusicStop(int voice) = 0;
    virtual void MusicVolume(int voice, float volume) = 0;
    // Seconds of audio the mixer has rendered: the clock that music is scheduled on.
    virtual double Clock() const = 0;
};

} // namespace Quildor::Engine
