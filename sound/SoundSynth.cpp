// The effects made in code. Everything is single precision and every noisy clip draws from one
// shared generator exactly once per sample in id order, so the clips come out the same on every
// start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = TwoPi / 2;

float Sin(float x) {
    return std::sin(x);
}

} // namespace

// The result climbs from 0 to exactly 1 at `attack`, then falls as the square of the remaining
// share. With length 0.16 and attack 0.005, t = 0.0825 is halfway down, so fall is 0.5 and the
// result 0.25. `attack` must stay below `length`, because the decay divides by their difference.
float Sound::Env(float t, float length, float attack) {
    if (t < 0 || t > length) return 0;
    if (t < attack) return t / attack;
    const float fall = 1 - (t - attack) / (length - attack);
    return fall * fall;
}

Engine::ClipPtr Sound::Make(float seconds, const Wave& wave) {
    const float rate = static_cast<float>(Rate);
    const float product = seconds * rate; // kept in single precision: 0.18 s gives 3970 samples
    // The lower bound of 0 turns a negative duration into an empty clip; converting a negative
    // float to an unsigned size would be undefined.
    const auto n = static_cast<std::size_t>(std::max(0.0f, std::ceil(product)));
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = "sfx";
    clip->Samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // `wave` runs once per sample in rising order, and the noisy effects depend on that
        // because each call advances their generator.
        clip->Samples[i] = std::clamp(wave(static_cast<float>(i) / rate), -1.0f, 1.0f);
    }
    return clip;
}

Engine::ClipPtr Sound::Notes(std::span<const float> freqs, float each, float volume) {
    const int n = static_cast<int>(freqs.size());
    if (n == 0) return Make(0.3f, [](float) { return 0.0f; });
    const float seconds = static_cast<float>(n) * each + 0.3f;
    // The lambda copies the span, not the frequencies behind it. That is enough because Make has
    // finished calling it before Notes returns.
    return Make(seconds, [=](float t) {
        // The cap keeps the last note sounding through the extra 0.3 s. With four notes 0.14 s
        // apart, t = 0.75 gives 5, capped to 3, so u is 0.33 within a note of 0.44 s.
        const int k = std::min(n - 1, static_cast<int>(t / each));
        const float f = freqs[static_cast<std::size_t>(k)];
        const float u = t - each * static_cast<float>(k);
        const float length = k == n - 1 ? each + 0.3f : each;
        return (Sin(TwoPi * f * u) + 0.3f * Sin(2 * TwoPi * f * u)) * Env(u, length, 0.005f) * volume;
    });
}

std::array<Engine::ClipPtr, Sound::Count> Sound::MakeClips() {
    std::uint32_t state = 99;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result runs from -1 to just under 1; a
        // shifted value of 0x800000 gives 0.
        return static_cast<float>(state >> 8) * 0x1p-23f - 1;
    };
    const auto E = [](float t, float length, float attack) { return Env(t, length, attack); };

    std::array<Engine::ClipPtr, Count> c;
    // The pitch glides: the phase 180t - 300t² has the slope 180 - 600t, so it drops from 180 Hz
    // to 84 Hz at 0.16 s. The noise is drawn even after its 0.03 s envelope has reached 0, which
    // keeps the generator in step for later clips.
    c[Place] = Make(0.16f, [&](float t) {
        return Sin(TwoPi * (180 - 300 * t) * t) * E(t, 0.16f, 0.005f) * 0.7f +
               noise() * E(t, 0.03f, 0.001f) * 0.3f;
    });
    c[Hit] = Make(0.07f, [&](float t) {
        return noise() * E(t, 0.07f, 0.001f) * 0.6f + Sin(TwoPi * 220 * t) * E(t, 0.05f, 0.001f) * 0.4f;
    });
    c[Shot] = Make(0.12f, [&](float t) { return Sin(Pi * t / 0.12f) * noise() * 0.35f; });
    c[Boom] = Make(0.45f, [&](float t) {
        return (Sin(TwoPi * (90 - 80 * t) * t) * 0.8f + noise() * 0.5f) * E(t, 0.45f, 0.003f);
    });
    // The sine covers half a turn in 0.25 s, so it serves as the envelope, swelling from 0 and
    // back.
    c[Whoosh] = Make(0.25f, [&](float t) { return Sin(2 * TwoPi * t) * noise() * 0.4f; });
    c[Sparkle] = Make(0.4f, [&](float t) {
        float chime = 0;
        for (int k = 0; k < 4; ++k) {
            // The chimes start at 0, 0.07, 0.14 and 0.21 s. The last ends at 0.39 s, just inside
            // the clip.
            const float delay = 0.07f * static_cast<float>(k);
            if (t <= delay) continue;
            const float u = t - delay;
            chime += Sin(TwoPi * (1200 + 350 * static_cast<float>(k)) * u) * Env(u, 0.18f, 0.002f);
        }
        return 0.25f * chime + noise() * E(t, 0.1f, 0.001f) * 0.3f;
    });
    c[TowerFall] = Make(1.0f, [&](float t) {
        return (Sin(TwoPi * (60 - 30 * t) * t) * 0.9f + noise() * 0.6f * E(t, 0.6f, 0.002f)) *
               E(t, 1.0f, 0.004f);
    });
    c[Alarm] = Make(0.5f, [&](float t) {
        // Two beeps, each with its own envelope.
        const float f = t < 0.25f ? 660.0f : 880.0f;
        // This is the time within the current beep: t = 0.3 lies in the second quarter second,
        // giving 0.05. The clamp absorbs rounding at the edges.
        const float q = std::clamp(t - std::floor(4 * t) * 0.25f, 0.0f, 0.25f);
        return Sin(TwoPi * f * t) * Env(q, 0.25f, 0.005f) * 0.4f;
    });
    c[Tick] = Make(0.06f, [&](float t) { return Sin(TwoPi * 1400 * t) * E(t, 0.06f, 0.001f) * 0.4f; });
    static constexpr float WinNotes[] = {523, 659, 784, 1047};
    static constexpr float LoseNotes[] = {392, 330, 277, 220};
    c[Win] = Notes(WinNotes, 0.14f, 0.5f);
    c[Lose] = Notes(LoseNotes, 0.2f, 0.5f);
    c[Deny] = Make(0.18f, [&](float t) {
        const float sign = Sin(TwoPi * 140 * t) >= 0 ? 1.0f : -1.0f;
        return 0.2f * E(t, 0.18f, 0.005f) * sign;
    });
    c[Thump] =
        Make(0.12f, [&](float t) { return Sin(TwoPi * (120 - 200 * t) * t) * E(t, 0.12f, 0.002f) * 0.6f; });
    c[Freeze] = Make(
        0.3f, [&](float t) { return (Sin(TwoPi * 2200 * t) * 0.2f + noise() * 0.25f) * E(t, 0.3f, 0.002f); });
    c[Pick] = Make(0.05f, [&](float t) { return Sin(TwoPi * 900 * t) * E(t, 0.05f, 0.001f) * 0.3f; });
    // These slots share the clip objects of earlier ones and draw no noise. They must come after
    // Sparkle, Hit and Thump are filled, or they would copy null pointers.
    c[Firework] = c[Sparkle];
    c[Splash] = c[Hit];
    c[Taiko] = c[Thump];
    return c;
}

} // namespace Quildor::Arena
