#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Quildor::Engine {
namespace {

constexpr int ZeroCrossings = 12; // on each side of the kernel's centre, in output samples
constexpr int TableSteps = 256;   // kernel table entries per source sample

// kernel(d) for d = 0 .. radius source samples, sampled finely and read with linear interpolation:
// evaluating sines per tap would cost far more than the filtering itself.
std::vector<float> KernelTable(double cutoff, double radius) {
    const auto size = static_cast<std::size_t>(std::ceil(radius * TableSteps)) + 2;
    std::vector<float> table(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double d = static_cast<double>(i) / TableSteps;
        if (d >= radius) break;
        const double z = std::numbers::pi * cutoff * d;
        const double sinc = z == 0 ? 1.0 : std::sin(z) / z;
        const double u = d / radius;
        const double window =
            0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
        table[i] = static_cast<float>(cutoff * sinc * window);
    }
    return table;
}

} // namespace

std::vector<float> Resample(std::span<const float> in, int fromRate, int toRate) {
    if (in.empty() || fromRate <= 0 || toRate <= 0) return {};
    if (fromRate == toRate) return {in.begin(), in.end()};

    const double step = static_cast<double>(fromRate) / toRate; // source samples per output sample
    // Going down, the pass band ends a little below the new Nyquist frequency so that the
    // filter's transition lies under it rather than across it.
    const double cutoff = step > 1 ? 0.9 / step : 1.0;
    const double radius = ZeroCrossings / cutoff;
    const std::vector<float> table = KernelTable(cutoff, radius);
    const auto kernel = [&](double d) {
        const double at = std::abs(d) * TableSteps;
        const auto i = static_cast<std::size_t>(at);
        if (i + 1 >= table.size()) return 0.0f;
        const auto frac = static_cast<float>(at - static_cast<double>(i));
        return table[i] + (table[i + 1] - table[i]) * frac;
    };

    const auto count = static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) / step));
    const auto last = static_cast<std::int64_t>(in.size()) - 1;
    std::vector<float> out(std::max<std::size_t>(count, 1));
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double x = static_cast<double>(n) * step;
        const auto first = static_cast<std::int64_t>(std::ceil(x - radius));
        const auto end = static_cast<std::int64_t>(std::floor(x + radius));
        // Normalised by the whole kernel's sum, with samples beyond the ends taken as silence, so
        // a steady level keeps its gain whatever the phase.
        float sum = 0;
        float weight = 0;
        for (std::int64_t k = first; k <= end; ++k) {
            const float w = kernel(x - static_cast<double>(k));
            weight += w;
            if (k >= 0 && k <= last) sum += in[static_cast<std::size_t>(k)] * w;
        }
        out[n] = weight != 0 ? sum / weight : 0.0f;
    }
    return out;
}

} // namespace Quildor::Engine
