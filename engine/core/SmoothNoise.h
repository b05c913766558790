#pragma once

namespace Quildor::Engine {

// Smooth two-dimensional noise in 0 .. 1: random heights on the whole-number lattice, blended
// between neighbours with a curve whose slope is 0 at every lattice point, so the result is
// continuous with a continuous slope. The same point always gives the same value. A camera shake
// samples it along a line to wobble without jumps.
float SmoothNoise(float x, float y);

} // namespace Quildor::Engine
