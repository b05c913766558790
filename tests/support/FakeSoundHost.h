#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Clock.h"
#include "sound/Sound.h"
#include "tests/support/FakeAudio.h"

namespace Quildor::Testing {

// A sound host of fakes (frame counter, unscaled time, generator, clips by name) over a recording
// audio output, for driving `Sound` by hand.
struct FakeSoundHost {
    Engine::AudioOutput* audio = &fake;
    FakeAudio fake;
    std::uint64_t frame = 1;
    Engine::ManualClock time{100};
    int pick = 0;
    std::map<std::string, Engine::ClipPtr> clips; // by resource name
    std::vector<std::string> asked;               // every name Load was asked for

    Arena::SoundHost Host() {
        Arena::SoundHost h;
        h.Audio = audio;
        h.FrameCount = [this] { return frame; };
        h.UnscaledTime = &time;
        h.Random = [this](int n) { return pick % n; };
        h.Load = [this](std::string_view name) -> Engine::ClipPtr {
            asked.emplace_back(name);
            auto it = clips.find(std::string(name));
            return it == clips.end() ? nullptr : it->second;
        };
        return h;
    }
};

} // namespace Quildor::Testing
