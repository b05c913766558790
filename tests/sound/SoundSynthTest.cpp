/*
 * Checks the effects that are computed in code: their lengths, range, pitch, envelopes and
 * repeatability. The tests take the clip table from Sound::MakeClips, index it by id, and either
 * compare samples directly or cut out a time window and measure single frequencies in it.
 * Sound::Make, Env and Notes are also called on their own with small inputs. Noisy clips draw from
 * one running generator, so a change to the length or order of one shifts the noise in those made
 * after it.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "sound/Sound.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FakeSoundHost.h"

namespace Quildor::Arena {
namespace {

using Testing::ToneAmplitude;

std::span<const float> Window(const Engine::AudioClip& clip, double from, double to) {
    const auto a = static_cast<std::size_t>(from * 22050);
    const auto b = std::min(clip.Length(), static_cast<std::size_t>(to * 22050));
    return std::span<const float>(clip.Samples).subspan(a, b - a);
}

// A length is the duration times 22050, rounded up: 0.07 s is 1543.5 samples and becomes 1544.
TEST(SoundSynth, EveryClipHasItsLengthInSamples) {
    const auto clips = Sound::MakeClips();
    const std::size_t expected[Sound::Count] = {3528,  1544,  2646, 9923, 5513, 8820, 22050, 11025, 1323,
                                                18963, 24255, 3970, 2646, 6616, 1103, 8820,  1544,  2646};
    std::size_t made = 0;
    for (int id = 0; id < Sound::Count; ++id) {
        ASSERT_TRUE(clips[id]) << id;
        EXPECT_EQ(clips[id]->Length(), expected[id]) << "id " << id;
        // Ids from Firework on reuse earlier clips, so adding them would count the same samples
        // twice.
        if (id < Sound::Firework) made += clips[id]->Length();
    }
    EXPECT_EQ(made, 123925u);
}

TEST(SoundSynth, SamplesAreFiniteAndWithinFullScale) {
    const auto clips = Sound::MakeClips();
    for (int id = 0; id < Sound::Count; ++id) {
        float peak = 0;
        for (float s : clips[id]->Samples) {
            ASSERT_TRUE(std::isfinite(s)) << id;
            ASSERT_GE(s, -1.0f) << id;
            ASSERT_LE(s, 1.0f) << id;
            peak = std::max(peak, std::abs(s));
        }
        // An all-zero clip would pass the range checks above, so the peak has to show that
        // something was made.
        EXPECT_GT(peak, 0.05f) << "id " << id << " is silent";
    }
}

// The noise state starts afresh for every Sound, and the draws happen in the same order.
TEST(SoundSynth, TwoConstructionsGiveBitIdenticalClips) {
    Testing::FakeSoundHost a, b;
    const Sound first(a.Host());
    const Sound second(b.Host());
    for (int id = 0; id < Sound::Count; ++id) {
        const auto& x = first.Clip(id)->Samples;
        const auto& y = second.Clip(id)->Samples;
        ASSERT_EQ(x.size(), y.size()) << id;
        // memcmp is stricter than comparing floats, since it even tells 0 from -0. The size check
        // before it must abort the test, or this could read past the shorter clip.
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0) << "id " << id;
    }
}

TEST(SoundSynth, FireworkSplashAndTaikoShareTheClipsOfSparkleHitAndThump) {
    const auto clips = Sound::MakeClips();
    EXPECT_EQ(clips[Sound::Firework], clips[Sound::Sparkle]);
    EXPECT_EQ(clips[Sound::Splash], clips[Sound::Hit]);
    EXPECT_EQ(clips[Sound::Taiko], clips[Sound::Thump]);
    std::set<const Engine::AudioClip*> own;
    // Compares addresses, not contents: a clip reused under two of these ids would leave the set
    // smaller than fifteen.
    for (int id = 0; id < Sound::Firework; ++id) own.insert(clips[id].get());
    EXPECT_EQ(own.size(), 15u) << "the first fifteen are clips of their own";
}

// One generator feeds every noisy clip, one draw per sample, in id order: Freeze starts where the
// 54024 samples of Place to TowerFall left it, whatever each clip's envelope.
TEST(SoundSynth, FreezeContinuesTheSharedNoiseAfterTheClipsBeforeIt) {
    // A copy of the generator, which has to match the one in Sound in seed, constants and scaling.
    // The unsigned state wraps at 32 bits; its top 24 bits fit a float exactly and are mapped to
    // the range from -1 up to just below 1.
    std::uint32_t state = 99;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1;
    };
    // 54024 is the sum of the first seven expected lengths, 3528 + 1544 + 2646 + 9923 + 5513 +
    // 8820 + 22050. The clips between TowerFall and Freeze must therefore draw no noise.
    for (int i = 0; i < 54024; ++i) noise();
    const auto clips = Sound::MakeClips();
    const auto& freeze = clips[Sound::Freeze]->Samples;
    for (std::size_t i = 0; i < freeze.size(); ++i) {
        const float t = static_cast<float>(i) / 22050.0f;
        // noise() has to run exactly once per sample, even where the envelope is 0, or the samples
        // after it no longer line up.
        const float want =
            (std::sin(6.2831855f * 2200 * t) * 0.2f + noise() * 0.25f) * Sound::Env(t, 0.3f, 0.002f);
        ASSERT_NEAR(freeze[i], want, 1e-6f) << "sample " << i;
    }
}

TEST(SoundSynth, TickRingsAt1400Hz) {
    const auto clips = Sound::MakeClips();
    const auto all = std::span<const float>(clips[Sound::Tick]->Samples);
    const double at = ToneAmplitude(all, 1400);
    EXPECT_GT(at, 0.1);
    // A ratio keeps the check independent of loudness. The list holds the octaves on either side,
    // 700 and 2800 Hz, as well as nearer pitches.
    for (const double other : {700.0, 1000.0, 1800.0, 2800.0})
        EXPECT_GT(at, 8 * ToneAmplitude(all, other)) << other;
}

TEST(SoundSynth, AlarmBeepsAt660ThenAt880Hz) {
    const auto clips = Sound::MakeClips();
    const auto& alarm = *clips[Sound::Alarm];
    const auto first = Window(alarm, 0, 0.25);
    const auto second = Window(alarm, 0.25, 0.5);
    EXPECT_GT(ToneAmplitude(first, 660), 8 * ToneAmplitude(first, 880));
    EXPECT_GT(ToneAmplitude(second, 880), 8 * ToneAmplitude(second, 660));
    // Each beep has its own envelope: the second starts again from silence.
    EXPECT_LT(std::abs(alarm.Samples[5513]), 0.01f);
    // Shows that the quiet sample above is the start of a beep and not a gap: 10 ms later the tone
    // is already loud.
    EXPECT_GT(Testing::Rms(Window(alarm, 0.26, 0.3)), 0.1);
}

TEST(SoundSynth, WinPlaysItsFourNotesInTurn) {
    const auto clips = Sound::MakeClips();
    const double notes[] = {523, 659, 784, 1047};
    for (int k = 0; k < 4; ++k) {
        // Each note has a slot of 0.14 s, 3087 samples. The clip is 18963 samples, 0.86 s, so 0.3
        // s remain after the fourth slot.
        const auto window = Window(*clips[Sound::Win], 0.14 * k, 0.14 * (k + 1));
        const double own = ToneAmplitude(window, notes[k]);
        // The others stay well below, the first note's octave partial (1046 Hz) included.
        for (int j = 0; j < 4; ++j) {
            if (j == k) continue;
            EXPECT_GT(own, 2.5 * ToneAmplitude(window, notes[j])) << "note " << k << " against " << j;
        }
    }
}

TEST(SoundSynth, EnvelopeRisesThenFallsSquared) {
    struct Case {
        float t, length, attack, want;
    };
    // With an attack of 0.1 the rise is linear, so 0.05 gives 0.5. The fall squares the share of
    // time left: at 0.55 that is 0.45 / 0.9 = 0.5, hence 0.25. Times before 0 or after the length
    // give 0.
    for (const Case c :
         {Case{-0.001f, 1, 0.1f, 0}, Case{0, 1, 0.1f, 0}, Case{0.05f, 1, 0.1f, 0.5f}, Case{0.1f, 1, 0.1f, 1},
          Case{0.55f, 1, 0.1f, 0.25f}, Case{1, 1, 0.1f, 0}, Case{1.001f, 1, 0.1f, 0}}) {
        EXPECT_NEAR(Sound::Env(c.t, c.length, c.attack), c.want, 1e-6f) << "t " << c.t;
    }
}

TEST(SoundSynth, MakeSamplesTheWaveAtItsTimesAndClipsIt) {
    struct Case {
        float seconds;
        std::size_t samples;
    };
    // Single precision decides the rounding: 0.18 s and 0.3 s give one sample more than exact.
    for (const Case c :
         {Case{0.18f, 3970}, Case{0.3f, 6616}, Case{0.07f, 1544}, Case{1.0f, 22050}, Case{0, 0}}) {
        EXPECT_EQ(Sound::Make(c.seconds, [](float) { return 0.0f; })->Length(), c.samples) << c.seconds;
    }
    std::vector<float> times;
    // 0.0002 s is 4.41 samples, rounded up to five. The wave returns 3, then -2, then 0.5, so the
    // first two must be clipped to 1 and -1. Recording the times also proves one call per sample
    // in rising order, which a wave that draws noise relies on.
    const auto clip = Sound::Make(0.0002f, [&](float t) {
        times.push_back(t);
        return times.size() == 1 ? 3.0f : times.size() == 2 ? -2.0f : 0.5f;
    });
    EXPECT_EQ(clip->Name, "sfx");
    EXPECT_EQ(times, (std::vector<float>{0, 1 / 22050.0f, 2 / 22050.0f, 3 / 22050.0f, 4 / 22050.0f}));
    EXPECT_EQ(clip->Samples, (std::vector<float>{1, -1, 0.5f, 0.5f, 0.5f}));
}

TEST(SoundSynth, NotesLastTheirNotesPlusARingOfTheLast) {
    const float freqs[] = {440, 880};
    const auto clip = Sound::Notes(freqs, 0.1f, 0.5f);
    // 11025 samples are 0.5 s: two slots of 0.1 s and 0.3 s more.
    EXPECT_EQ(clip->Length(), 11025u);
    const auto last = Window(*clip, 0.1, 0.35);
    EXPECT_GT(ToneAmplitude(last, 880), 5 * ToneAmplitude(last, 440));
    EXPECT_GT(Testing::Rms(Window(*clip, 0.2, 0.3)), 0.02) << "the last note rings on past its slot";
}

} // namespace
} // namespace Quildor::Arena
