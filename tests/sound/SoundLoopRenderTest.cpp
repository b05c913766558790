// Ten seconds of a looping track rendered through the real mixer, with the game's frame loop
// driving Sound in between, as the device's callback would see it.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/OfflineAudio.h"
#include "sound/Sound.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FakeSoundHost.h"

namespace Quildor::Arena {
namespace {

constexpr int Rate = Engine::AudioClip::Rate;
constexpr double Freq = 220;   // whole cycles per loop, so passes line up in phase
constexpr double LoopAt = 1.0; // loop point, seconds
constexpr double Tail = 0.25;  // what rings on past the loop point

// A tone whose first Tail seconds fade in exactly as its tail past the loop point fades out, so
// that overlapping passes add up to a steady tone: any pass early, late or cut short shows.
Engine::ClipPtr CrossfadingTone() {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = "loop";
    const auto n = static_cast<std::size_t>((LoopAt + Tail) * Rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / Rate;
        double gain = 1;
        if (x < Tail) gain = 0.5 * (1 - std::cos(std::numbers::pi * x / Tail));
        if (x >= LoopAt) gain = 0.5 * (1 + std::cos(std::numbers::pi * (x - LoopAt) / Tail));
        clip->Samples.push_back(static_cast<float>(gain * std::sin(2 * std::numbers::pi * Freq * x)));
    }
    return clip;
}

TEST(SoundLoopRender, TenSecondsOfLoopsWithoutGapOrClick) {
    Engine::OfflineAudio audio;
    Testing::FakeSoundHost host;
    host.audio = &audio;
    host.clips["Music/loop"] = CrossfadingTone();
    Sound sound(host.Host());

    constexpr float Volume = 0.5f;
    sound.Music("loop", Volume, static_cast<float>(LoopAt));
    // 30 frames a second, each rendering its share of audio and then running the frame.
    constexpr std::size_t PerFrame = Rate / 30;
    std::vector<float> out(10 * Rate);
    for (std::size_t at = 0; at < out.size(); at += PerFrame) {
        audio.Render(std::span<float>(out).subspan(at, std::min(PerFrame, out.size() - at)));
        ++host.frame;
        sound.Frame(1.0f / 30);
    }

    // The first pass starts 0.1 s ahead of the clock; from the end of its fade-in on, the output
    // must be the steady tone, sample for sample, through every loop point.
    const std::size_t start = Rate / 10;
    const auto steadyFrom = start + static_cast<std::size_t>(Tail * Rate);
    double worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = steadyFrom; i < out.size(); ++i) {
        const double want =
            Volume * std::sin(2 * std::numbers::pi * Freq * static_cast<double>(i - start) / Rate);
        const double error = std::abs(out[i] - want);
        if (error > worst) worst = error, worstAt = i;
    }
    EXPECT_LT(worst, 1e-4) << "at " << static_cast<double>(worstAt) / Rate << " s";

    // No click anywhere: no step between samples beyond what the tone itself takes.
    const double bound = Volume * 2 * std::numbers::pi * Freq / Rate * 1.02;
    const auto step = Testing::LargestStep(out);
    EXPECT_LE(step.size, bound) << "at " << static_cast<double>(step.at) / Rate << " s";
    // And no gap: every 50 ms after the fade-in carries the tone's full level.
    for (std::size_t at = steadyFrom; at + Rate / 20 <= out.size(); at += Rate / 20) {
        const double rms = Testing::Rms(std::span<const float>(out).subspan(at, Rate / 20));
        ASSERT_NEAR(rms, Volume / std::sqrt(2.0), 0.01) << "at " << static_cast<double>(at) / Rate << " s";
    }
}

} // namespace
} // namespace Quildor::Arena
