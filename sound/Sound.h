#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "sound/SoundHost.h"

namespace Quildor::Arena {

// All game audio: eighteen effects made in code (each replaced by a recorded clip "Sfx/<file>"
// when one exists), up to six recorded crowd shouts, and music on two voices scheduled on the
// audio clock so that a track with a loop point starts its next pass exactly there while the
// previous pass rings on. Created once by the director and advanced once per frame. Main thread
// only; playing an effect allocates nothing.
class Sound {
public:
    // Effect ids, as callers name them.
    static constexpr int Place = 0;
    static constexpr int Hit = 1;
    static constexpr int Shot = 2;
    static constexpr int Boom = 3;
    static constexpr int Whoosh = 4;
    static constexpr int Sparkle = 5;
    static constexpr int TowerFall = 6;
    static constexpr int Alarm = 7;
    static constexpr int Tick = 8;
    static constexpr int Win = 9;
    static constexpr int Lose = 10;
    static constexpr int Deny = 11;
    static constexpr int Thump = 12;
    static constexpr int Freeze = 13;
    static constexpr int Pick = 14;
    static constexpr int Firework = 15;
    static constexpr int Splash = 16;
    static constexpr int Taiko = 17;
    static constexpr int Count = 18;

    // The recorded file that replaces each id ("Sfx/" + name); Thump has none.
    static const std::array<std::string_view, Count> Files;

    using Wave = std::function<float(float t)>;

    explicit Sound(SoundHost host);

    // Skips effects and shouts and plays music at volume 0. Nothing in the game sets it.
    bool Muted = false;
    // How many recorded clips replaced synthesised ones.
    int Recorded() const { return recorded; }

    // One effect; at most two plays of one id per frame, later ones dropped. Ids outside 0 .. 17
    // are ignored.
    void Play(int id, float volume = 1);
    // One random crowd shout, no sooner than 0.4 s of unscaled time after the last.
    void Shout(float volume);
    // Starts the track "Music/" + name, looping from `loopAt` seconds when that is a usable loop
    // point, else on itself. The track already playing (and not fading) is left alone.
    void Music(const std::string& name, float volume, float loopAt = 0);
    // Fades the music out over the given seconds (at least 0.05).
    void MusicStop(float seconds);
    // Once per frame with the unscaled frame time.
    void Frame(float dt);

    // The synthesis. Env: an attack ramp then a squared decay to 0 at `length`, 0 outside.
    static float Env(float t, float length, float attack);
    // A clip named "sfx" of ceil(seconds * 22050) samples (single precision), sample i being
    // wave(i / 22050) clipped to -1 .. 1.
    static Engine::ClipPtr Make(float seconds, const Wave& wave);
    // A little tune: one note per frequency, `each` seconds apart, the last ringing 0.3 s longer.
    static Engine::ClipPtr Notes(std::span<const float> freqs, float each, float volume);
    // The eighteen synthesised clips in id order (15, 16 and 17 are the clips of 5, 1 and 12).
    static std::array<Engine::ClipPtr, Count> MakeClips();

    // The clip an id plays (nothing for an id outside 0 .. 17) and the shouts loaded.
    const Engine::AudioClip* Clip(int id) const;
    std::size_t Shouts() const { return shouts.size(); }

private:
    static constexpr int Rate = Engine::AudioClip::Rate;

    void Arm();
    float MusicLevel() const { return Muted ? 0.0f : musicVolume * musicFade; }
    Engine::ClipPtr LoadMusic(const std::string& name);

    SoundHost host;
    std::array<Engine::ClipPtr, Count> clips;
    std::array<int, Count> playedThisFrame{};
    std::uint64_t frame = 0;
    int recorded = 0;
    std::vector<Engine::ClipPtr> shouts;
    // The first shout is never held back.
    double lastShout = -1e30;

    bool musicMade = false;
    Engine::ClipPtr musicClip;
    std::optional<std::string> musicName;
    int musicCur = 0;
    float musicLoopAt = 0;
    float musicVolume = 0;
    float musicFade = 1;
    float musicFadeSpeed = 0;
    double musicNext = 0;
    double musicArmAt = 0;
    bool musicArmed = false;
    // Tracks are decoded once: switching between home and battle must not stall a frame again.
    std::map<std::string, Engine::ClipPtr, std::less<>> musicLoaded;
};

} // namespace Quildor::Arena
