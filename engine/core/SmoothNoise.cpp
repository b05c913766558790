#include "engine/core/SmoothNoise.h"

#include <cmath>
#include <cstdint>

namespace Quildor::Engine {
namespace {

// A lattice point's height in 0 .. 1, from an integer hash of its coordinates.
float Height(std::int32_t x, std::int32_t y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// 6t^5 - 15t^4 + 10t^3: 0 at 0, 1 at 1, with slope and curvature 0 at both ends.
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

float SmoothNoise(float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float u = Fade(x - fx), v = Fade(y - fy);
    const float bottom = Mix(Height(ix, iy), Height(ix + 1, iy), u);
    const float top = Mix(Height(ix, iy + 1), Height(ix + 1, iy + 1), u);
    return Mix(bottom, top, v);
}

} // namespace Quildor::Engine
