// Music on two voices of the audio clock. A track with a loop point plays each pass on the other
// voice, started exactly at the previous pass's loop point while that pass rings on to its end;
// the freed voice is scheduled again a little after its tail has finished.
#include <algorithm>

#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

constexpr double StartLead = 0.1;  // how far ahead of the audio clock a track is scheduled
constexpr double ReArmDelay = 0.2; // after a pass's tail ends, before its voice is reused
constexpr float TailMargin = 0.05f;

} // namespace

Engine::ClipPtr Sound::LoadMusic(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = musicLoaded.find(name); it != musicLoaded.end()) return it->second;
    auto clip = host.Load("Music/" + name);
    musicLoaded.emplace(name, clip);
    return clip;
}

void Sound::Music(const std::string& name, float volume, float loopAt) {
    if (musicName == name && musicFadeSpeed >= 0) return;
    musicName = name;
    musicMade = true;
    host.Audio->MusicStop(0);
    host.Audio->MusicStop(1);
    musicArmed = false;

    musicClip = LoadMusic(name);
    if (!musicClip) return;

    musicVolume = volume;
    musicFade = 1;
    musicFadeSpeed = 0;
    const auto length = static_cast<float>(musicClip->Seconds());
    musicLoopAt = loopAt > 0 && loopAt < length - TailMargin ? loopAt : 0;
    // A pass's voice is free again only ReArmDelay after its tail ends, and must be scheduled
    // before the next loop point comes due. A loop point too early for that would start passes
    // late or on a voice still ringing, so such a track loops on itself instead.
    if (musicLoopAt > 0 && 2.0 * musicLoopAt < length + ReArmDelay + StartLead) musicLoopAt = 0;

    const double start = host.Audio->Clock() + StartLead;
    musicCur = 0;
    host.Audio->MusicStart(0, musicClip, musicLoopAt == 0, MusicLevel(), start);
    if (musicLoopAt > 0) {
        musicNext = start + musicLoopAt;
        Arm();
    }
}

void Sound::Arm() {
    host.Audio->MusicStart(1 - musicCur, musicClip, false, MusicLevel(), musicNext);
    musicArmed = true;
}

void Sound::MusicStop(float seconds) {
    if (!musicClip) return;
    musicName.reset();
    musicFadeSpeed = -1 / std::max(seconds, 0.05f);
}

void Sound::Frame(float dt) {
    if (!musicClip || !musicMade) return;
    if (musicFadeSpeed != 0) {
        musicFade = std::clamp(musicFade + musicFadeSpeed * dt, 0.0f, 1.0f);
        if (musicFade <= 0) {
            host.Audio->MusicStop(0);
            host.Audio->MusicStop(1);
            musicClip.reset();
            musicArmed = false;
            musicFadeSpeed = 0;
            return;
        }
    }
    host.Audio->MusicVolume(0, MusicLevel());
    host.Audio->MusicVolume(1, MusicLevel());
    if (musicLoopAt <= 0) return;

    const double now = host.Audio->Clock();
    if (musicArmed) {
        if (now < musicNext) return;
        // The idle voice has taken over.
        musicArmed = false;
        musicCur = 1 - musicCur;
        musicArmAt = musicNext + (musicClip->Seconds() - musicLoopAt) + ReArmDelay;
        musicNext += musicLoopAt;
    }
    if (now >= musicArmAt) Arm();
}

} // namespace Quildor::Arena
