#pragma once
#include <span>
#include <vector>

namespace Quildor::Engine {

// Changes the sample rate of one channel with a windowed-sinc filter (Blackman window). Going
// down, its cut-off sits just below the new Nyquist frequency, so that a 44.1 or 48 kHz recording
// brought down to the mixer's rate does not alias. The output has round(size * to / from) samples; equal
// rates copy. Rates must be positive.
std::vector<float> Resample(std::span<const float> in, int fromRate, int toRate);

} // namespace Quildor::Engine
