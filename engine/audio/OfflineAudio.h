#pragma once
#include <span>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace Quildor::Engine {

// The mixer without a device: commands reach it at once and its clock moves only when the owner
// renders. Tests and tools use it to hear exactly what the device would have played.
class OfflineAudio final : public AudioOutput {
public:
    void Render(std::span<float> out) { mixer.Render(out); }
    const Mixer& State() const { return mixer; }

    void PlayOnce(ClipPtr clip, float volume) override;
    void MusicStart(int voice, ClipPtr clip, bool loop, float volume, double startAt) override;
    void MusicStop(int voice) override;
    void MusicVolume(int voice, float volume) override;
    double Clock() const override;

private:
    Mixer mixer;
};

} // namespace Quildor::Engine
