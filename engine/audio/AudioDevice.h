#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Clock.h"
#include "engine/core/SpscQueue.h"

namespace Quildor::Engine {

// The sound card: an SDL2 audio device at 22050 Hz mono whose callback runs the mixer. The main
// thread hands commands over through a lock-free queue that the callback drains before each
// render; the callback publishes how many frames it has rendered, which is the audio clock.
// A machine without sound gets silence and one log line: commands are dropped and the audio
// clock follows the given clock from the moment the device was opened instead, so scheduling code
// above behaves the same.
class AudioDevice final : public AudioOutput {
public:
    // The fallback clock must outlive the device.
    explicit AudioDevice(const Engine::Clock& fallback = Engine::Clock::Steady());
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool HasDevice() const { return device != 0; }

    void PlayOnce(ClipPtr clip, float volume) override;
    void MusicStart(int voice, ClipPtr clip, bool loop, float volume, double startAt) override;
    void MusicStop(int voice) override;
    void MusicVolume(int voice, float volume) override;
    double Clock() const override;

private:
    static void Callback(void* self, unsigned char* stream, int bytes);
    bool Send(AudioCommand command);
    void Keep(const ClipPtr& clip);

    std::uint32_t device = 0;
    bool subsystem = false;
    const Engine::Clock* fallback; // the audio clock without a device
    double openedAt;
    SpscQueue<AudioCommand, 1024> commands;
    Mixer mixer; // the callback's alone once the device runs
    std::atomic<std::int64_t> rendered{0};
    // Every clip handed to the mixer stays referenced here until only this list holds it, so the
    // last reference is always dropped on the main thread, never freed inside the callback.
    std::vector<ClipPtr> kept;
    std::array<float, MusicVoices> sentVolume{-1.0f, -1.0f};
    bool overflowLogged = false;
};

} // namespace Quildor::Engine
