/*
 * Plays effects by id and random shouts through the host's audio output, and limits how many pile
 * up. The constructor takes its clips from MakeClips, lets recorded files replace them and gathers
 * up to six shouts. Play then counts starts per id and frame, while Shout keeps a minimum gap on
 * the unscaled clock.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "engine/audio/ClipLoader.h"
#include "engine/core/Log.h"

namespace Quildor::Arena {
namespace {

constexpr double ShoutGap = 0.4;

} // namespace

// The position is the sound id, so the order must not change; id 12 has no name and is not looked
// up.
const std::array<std::string_view, Sound::Count> Sound::Files = {
    "place", "hit",  "shot", "slam", "gust",   "sparkle", "tower-fall", "alarm",  "tick",
    "win",   "lose", "deny", "",     "freeze", "pick",    "firework",   "splash", "taiko",
};

Sound::Sound(SoundHost h) : host(std::move(h)) {
    if (!host.Audio || !host.FrameCount || !host.UnscaledTime) {
        throw std::invalid_argument("Sound needs an audio output, a frame counter and a clock");
    }
    // Load and Random are optional; the default loader must be in place before the loops below
    // call it.
    if (!host.Load) host.Load = [](std::string_view name) { return Engine::LoadClip(name); };
    if (!host.Random) {
        host.Random = [engine = std::minstd_rand(std::random_device{}())](int n) mutable {
            return std::uniform_int_distribution<int>(0, n - 1)(engine);
        };
    }

    clips = MakeClips();
    // A recorded clip replaces only its own id: 15, 16 and 17 keep the synthesised clip they share
    // with 5, 1 and 12 unless their own file exists.
    for (int id = 0; id < Count; ++id) {
        if (Files[static_cast<std::size_t>(id)].empty()) continue;
        if (auto clip = host.Load("Sfx/" + std::string(Files[static_cast<std::size_t>(id)]))) {
            clips[static_cast<std::size_t>(id)] = std::move(clip);
            ++recorded;
        }
    }
    for (int i = 1; i <= 6; ++i) {
        // A shout that fails to load leaves no hole, so positions in the list need not match file
        // numbers.
        if (auto clip = host.Load("Sfx/quildor-" + std::to_string(i))) shouts.push_back(std::move(clip));
    }
    Engine::Log("Quildor sound: " + std::to_string(recorded) + " recorded clips, " +
                std::to_string(shouts.size()) + " shouts, the rest made in code");
}

const Engine::AudioClip* Sound::Clip(int id) const {
    if (id < 0 || id >= Count) return nullptr;
    return clips[static_cast<std::size_t>(id)].get();
}

void Sound::Play(int id, float volume) {
    if (Muted || id < 0 || id >= Count) return;
    const auto slot = static_cast<std::size_t>(id);
    if (!clips[slot]) return;
    const std::uint64_t now = host.FrameCount();
    if (now != frame) {
        frame = now;
        playedThisFrame.fill(0);
    }
    const int played = playedThisFrame[slot];
    // Two starts of one id may share a frame and a third is dropped; other ids have their own
    // count.
    if (played >= 2) return;
    playedThisFrame[slot] = played + 1;
    host.Audio->PlayOnce(clips[slot], volume);
}

void Sound::Shout(float volume) {
    if (Muted || shouts.empty()) return;
    const double now = host.UnscaledTime->Now();
    if (now - lastShout < ShoutGap) return;
    lastShout = now;
    const int last = static_cast<int>(shouts.size()) - 1;
    // The clamp keeps the index valid whatever number a host's own Random returns.
    const int pick = std::clamp(host.Random(last + 1), 0, last);
    host.Audio->PlayOnce(shouts[static_cast<std::size_t>(pick)], volume);
}

} // namespace Quildor::Arena
