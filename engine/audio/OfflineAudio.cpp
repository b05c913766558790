/*
 * Turns each call into a command applied to the mixer on the spot, with no queue and no filter for
 * repeated volumes. Mixer::Apply ignores voice numbers out of range.
 */
#include "engine/audio/OfflineAudio.h"

namespace Quildor::Engine {

using Kind = AudioCommand::Kind;

void OfflineAudio::PlayOnce(ClipPtr clip, float volume) {
    mixer.Apply({Kind::PlayOnce, 0, std::move(clip), false, volume, 0});
}

// The start time is rounded to a frame: 0.5 seconds becomes frame 11025.
void OfflineAudio::MusicStart(int voice, ClipPtr clip, bool loop, float volume, double startAt) {
    mixer.Apply({Kind::MusicStart, voice, std::move(clip), loop, volume, FrameAt(startAt)});
}

void OfflineAudio::MusicStop(int voice) {
    mixer.Apply({Kind::MusicStop, voice, nullptr, false, 0, 0});
}

void OfflineAudio::MusicVolume(int voice, float volume) {
    mixer.Apply({Kind::MusicVolume, voice, nullptr, false, volume, 0});
}

double OfflineAudio::Clock() const {
    return static_cast<double>(mixer.Clock()) / AudioClip::Rate;
}

} // namespace Quildor::Engine
