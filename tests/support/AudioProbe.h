#pragma once
// Measurements on rendered samples shared by the audio and sound suites.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

namespace Quildor::Testing {

// Goertzel filter: the amplitude of the `freq` component of the samples, normalised so that a
// full-length sine of amplitude A at that frequency gives about A.
inline double ToneAmplitude(std::span<const float> samples, double freq, double rate = 22050) {
    const double w = 2 * std::numbers::pi * freq / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(samples.size());
}

inline double Rms(std::span<const float> samples) {
    double sum = 0;
    for (float x : samples) sum += static_cast<double>(x) * x;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The largest jump between neighbouring samples, and where it happens.
struct Step {
    double size = 0;
    std::size_t at = 0;
};
inline Step LargestStep(std::span<const float> samples) {
    Step best;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double d = std::abs(static_cast<double>(samples[i]) - samples[i - 1]);
        if (d > best.size) best = {d, i};
    }
    return best;
}

} // namespace Quildor::Testing
