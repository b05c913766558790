#pragma once
// A recording audio output: every call `Sound` or a body makes to the mixer, in order, with a clock
// the test sets; and silent clips of a given length.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace Quildor::Testing {

struct AudioCall {
    enum Kind { PlayOnce, MusicStart, MusicStop, MusicVolume } kind;
    int voice = 0;
    const Engine::AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 0;
    double at = 0;
};

class FakeAudio final : public Engine::AudioOutput {
public:
    void PlayOnce(Engine::ClipPtr clip, float volume) override {
        calls.push_back({AudioCall::PlayOnce, 0, clip.get(), false, volume, 0});
    }
    void MusicStart(int voice, Engine::ClipPtr clip, bool loop, float volume, double startAt) override {
        calls.push_back({AudioCall::MusicStart, voice, clip.get(), loop, volume, startAt});
    }
    void MusicStop(int voice) override { calls.push_back({AudioCall::MusicStop, voice}); }
    void MusicVolume(int voice, float volume) override {
        calls.push_back({AudioCall::MusicVolume, voice, nullptr, false, volume, 0});
    }
    double Clock() const override { return clock; }

    // The calls of one kind, and forgetting what was recorded.
    std::vector<AudioCall> Of(AudioCall::Kind kind) const {
        std::vector<AudioCall> out;
        for (const auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    void Clear() { calls.clear(); }

    double clock = 0;
    std::vector<AudioCall> calls;
};

// A clip of silence of the given length, named for the messages of failing tests.
inline Engine::ClipPtr SilentClip(double seconds, std::string name = "clip") {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = std::move(name);
    clip->Samples.assign(static_cast<std::size_t>(seconds * Engine::AudioClip::Rate + 0.5), 0.0f);
    return clip;
}

} // namespace Quildor::Testing
