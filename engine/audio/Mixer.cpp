/*
 * Applies commands to a fixed set of voices and sums those voices into the caller's buffer. Apply
 * only changes voice state; the sound follows in the next Render, which mixes the one-shots, then
 * the music, then clips the sum and moves the clock. A voice without a clip is free or silent, and
 * empty clips are turned away in Apply, which the rendering code relies on.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>

namespace Quildor::Engine {

void Mixer::Apply(AudioCommand command) {
    using Kind = AudioCommand::Kind;
    if (command.Type == Kind::PlayOnce) {
        if (!command.Clip || command.Clip->Samples.empty()) return;
        // When every slot is busy the new effect is dropped: cutting one short would click.
        auto free = std::find_if(shots.begin(), shots.end(), [](const OneShot& s) { return !s.clip; });
        if (free == shots.end()) return;
        *free = OneShot{std::move(command.Clip), 0, command.Volume};
        return;
    }
    if (command.Voice < 0 || command.Voice >= static_cast<int>(music.size())) return;
    MusicVoice& voice = music[static_cast<std::size_t>(command.Voice)];
    switch (command.Type) {
        case Kind::MusicStart:
            if (!command.Clip || command.Clip->Samples.empty()) {
                voice.clip.reset();
                return;
            }
            // Gain and target both begin at the given volume, so a new clip starts at its level
            // instead of gliding from the old one.
            voice = MusicVoice{std::move(command.Clip), command.StartFrame, command.Loop, command.Volume,
                               command.Volume};
            break;
        case Kind::MusicStop:
            voice.clip.reset();
            break;
        case Kind::MusicVolume:
            voice.target = command.Volume;
            break;
        default:
            break;
    }
}

void Mixer::RenderMusic(MusicVoice& voice, std::span<float> out) {
    const float from = voice.gain;
    const float to = voice.target;
    voice.gain = to;
    if (!voice.clip) return;
    const auto& samples = voice.clip->Samples;
    const auto length = static_cast<std::int64_t>(samples.size());
    const auto n = static_cast<std::int64_t>(out.size());
    const float step = n > 0 ? (to - from) / static_cast<float>(n) : 0.0f;
    // With the clock at 1000, a start of 1100 leaves the first 100 frames untouched, and a start
    // of 400 begins at sample 600, or at 100 when a 250-sample clip loops.
    for (std::int64_t i = std::max<std::int64_t>(0, voice.start - clock); i < n; ++i) {
        std::int64_t pos = clock + i - voice.start;
        if (voice.loop) {
            pos %= length;
        } else if (pos >= length) {
            voice.clip.reset();
            return;
        }
        // Going from 0 to 1 over 4 frames gives 0.25, 0.5, 0.75 and 1, so the last frame lands on
        // the target.
        const float gain = from + step * static_cast<float>(i + 1);
        out[static_cast<std::size_t>(i)] += samples[static_cast<std::size_t>(pos)] * gain;
    }
}

void Mixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (OneShot& shot : shots) {
        if (!shot.clip) continue;
        const auto& samples = shot.clip->Samples;
        // A playing shot has pos below its size, so this cannot wrap: 1000 samples in 512-frame
        // buffers give 512, then 488, and the slot is freed.
        const std::size_t count = std::min(out.size(), samples.size() - shot.pos);
        for (std::size_t i = 0; i < count; ++i) out[i] += samples[shot.pos + i] * shot.volume;
        shot.pos += count;
        if (shot.pos >= samples.size()) shot.clip.reset();
    }
    for (MusicVoice& voice : music) RenderMusic(voice, out);
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    clock += static_cast<std::int64_t>(out.size());
}

std::size_t Mixer::ActiveOneShots() const {
    return static_cast<std::size_t>(
        std::count_if(shots.begin(), shots.end(), [](const OneShot& s) { return s.clip != nullptr; }));
}

} // namespace Quildor::Engine
