/*
 * Turns main-thread calls into commands that the SDL callback applies to the mixer. Plays, starts,
 * stops and volume changes go through Send, which keeps a reference to the clip and queues the
 * command; the callback drains the queue, renders and publishes the new frame count, which Clock
 * reads back. Only the queue and that count are touched by both threads while the device runs.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <span>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace Quildor::Engine {

using Kind = AudioCommand::Kind;

AudioDevice::AudioDevice(const Engine::Clock& fallback) : fallback(&fallback), openedAt(fallback.Now()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("Quildor audio: no sound device (") + SDL_GetError() + "), playing silence");
        return;
    }
    // Set before the device is opened, so the destructor shuts the subsystem down even when
    // opening fails.
    subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioClip::Rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // 512 frames at 22050 Hz last about 23 ms, the step in which commands take effect and the
    // clock advances.
    want.samples = 512;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No change allowed: SDL converts our 22050 Hz mono floats to whatever the card wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log(std::string("Quildor audio: no sound device (") + SDL_GetError() + "), playing silence");
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log(std::string("Quildor audio: ") + (driver ? driver : "unknown") + " device at 22050 Hz");
    // SDL opens a device paused, so the callback starts running only here, after the device number
    // is stored.
    SDL_PauseAudioDevice(device, 0);
}

AudioDevice::~AudioDevice() {
    // Closing waits for a running callback, so the mixer is ours again after this.
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto& me = *static_cast<AudioDevice*>(self);
    while (auto command = me.commands.Pop()) me.mixer.Apply(std::move(*command));
    std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    me.mixer.Render(out);
    me.rendered.store(me.mixer.Clock(), std::memory_order_release);
}

void AudioDevice::Keep(const ClipPtr& clip) {
    if (!clip || std::find(kept.begin(), kept.end(), clip) != kept.end()) return;
    std::erase_if(kept, [](const ClipPtr& c) { return c.use_count() == 1; });
    kept.push_back(clip);
}

bool AudioDevice::Send(AudioCommand command) {
    if (device == 0) return false;
    // Kept before the push: once the command is queued, the callback may play the clip and let go
    // of it at any moment.
    Keep(command.Clip);
    if (commands.Push(std::move(command))) return true;
    if (!overflowLogged) Log("Quildor audio: command queue full, dropping commands");
    overflowLogged = true;
    return false;
}

void AudioDevice::PlayOnce(ClipPtr clip, float volume) {
    Send({Kind::PlayOnce, 0, std::move(clip), false, volume, 0});
}

void AudioDevice::MusicStart(int voice, ClipPtr clip, bool loop, float volume, double startAt) {
    if (voice < 0 || voice >= MusicVoices) return;
    if (Send({Kind::MusicStart, voice, std::move(clip), loop, volume, FrameAt(startAt)}))
        sentVolume[static_cast<std::size_t>(voice)] = volume;
}

void AudioDevice::MusicStop(int voice) {
    Send({Kind::MusicStop, voice, nullptr, false, 0, 0});
}

void AudioDevice::MusicVolume(int voice, float volume) {
    // The game sets both voices' volume every frame; only changes need to cross over.
    if (voice < 0 || voice >= MusicVoices || sentVolume[static_cast<std::size_t>(voice)] == volume) return;
    // The volume is recorded only when the command was queued, so a change dropped by a full queue
    // is tried again on the next call.
    if (Send({Kind::MusicVolume, voice, nullptr, false, volume, 0}))
        sentVolume[static_cast<std::size_t>(voice)] = volume;
}

double AudioDevice::Clock() const {
    if (device == 0) return fallback->Now() - openedAt;
    return static_cast<double>(rendered.load(std::memory_order_acquire)) / AudioClip::Rate;
}

} // namespace Quildor::Engine
