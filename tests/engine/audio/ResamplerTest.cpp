/*
 * Resamples generated tones and constant levels, then checks the length, pitch and loudness of the
 * result. Signal measurements use the middle half of the output, because the filter blends in
 * silence near the ends.
 */
#include "engine/audio/Resampler.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/AudioProbe.h"

namespace Quildor::Engine {
namespace {

// The phase is computed from the sample index and not accumulated, so rounding errors do not build
// up over a long tone.
std::vector<float> Tone(double freq, int rate, std::size_t n, float amplitude = 1) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2 * std::numbers::pi * freq * static_cast<double>(i) / rate));
    return s;
}

// The middle of a resampled buffer, away from the edges where the filter meets silence.
std::span<const float> Middle(const std::vector<float>& s) {
    return std::span<const float>(s).subspan(s.size() / 4, s.size() / 2);
}

TEST(Resampler, OutputLengthFollowsTheRateRatio) {
    struct Case {
        int from, to;
        std::size_t in, out;
    };
    // Lengths that do not divide evenly: 3 * 22050 / 44100 = 1.5 gives 2, and 1 * 22050 / 8000 =
    // 2.76 gives 3.
    for (const Case c : {Case{44100, 22050, 44100, 22050}, Case{48000, 22050, 48000, 22050},
                         Case{11025, 22050, 100, 200}, Case{44100, 22050, 3, 2}, Case{8000, 22050, 1, 3}}) {
        std::vector<float> in(c.in, 0.1f);
        EXPECT_EQ(Resample(in, c.from, c.to).size(), c.out) << c.from << " -> " << c.to << " of " << c.in;
    }
    EXPECT_TRUE(Resample({}, 44100, 22050).empty());
}

TEST(Resampler, EqualRatesCopyExactly) {
    const auto in = Tone(440, 22050, 500);
    EXPECT_EQ(Resample(in, 22050, 22050), in);
}

TEST(Resampler, KeepsPitchAndLevelOfToneAndSteadyLevel) {
    struct Case {
        int from;
        double freq;
    };
    for (const Case c : {Case{44100, 441}, Case{48000, 1000}, Case{11025, 300}, Case{16000, 2500}}) {
        SCOPED_TRACE(c.from);
        const auto out =
            Resample(Tone(c.freq, c.from, static_cast<std::size_t>(c.from) / 2, 0.8f), c.from, 22050);
        EXPECT_NEAR(Testing::ToneAmplitude(Middle(out), c.freq), 0.8, 0.02);
        // A sine's RMS is its amplitude over the square root of two, here about 0.566. RMS counts
        // all frequencies, so unwanted extra tones would show here even when the wanted one has
        // the right level.
        EXPECT_NEAR(Testing::Rms(Middle(out)), 0.8 / std::sqrt(2.0), 0.01);

        const auto level =
            Resample(std::vector<float>(static_cast<std::size_t>(c.from) / 10, 0.5f), c.from, 22050);
        for (float s : Middle(level)) ASSERT_NEAR(s, 0.5f, 2e-3f);
    }
}

// A tone above the new rate's Nyquist frequency must be filtered away, not folded back down.
TEST(Resampler, FiltersWhatTheLowerRateCannotCarry) {
    // The new rate carries up to 11025 Hz. Unfiltered, 13000 Hz would come back as 22050 - 13000 =
    // 9050 Hz at full level.
    for (const double freq : {13000.0, 16000.0, 20000.0}) {
        const auto out = Resample(Tone(freq, 44100, 22050), 44100, 22050);
        EXPECT_LT(Testing::Rms(Middle(out)), 0.005) << freq;
    }
}

} // namespace
} // namespace Quildor::Engine
