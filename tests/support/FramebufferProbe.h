#pragma once
// Colours read back from what a renderer drew, in framebuffer pixels from the bottom left.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Vec2.h"

namespace Quildor::Testing {

// The bytes of one pixel: red, green, blue, alpha.
inline std::array<std::uint8_t, 4> PixelBytes(const Engine::GlRenderer& renderer, int x, int y) {
    const auto px = renderer.ReadPixels(x, y, 1, 1);
    return {px[0], px[1], px[2], px[3]};
}

// The median of each colour channel over the `size` by `size` block (`size` odd) centred on the
// pixel at `p`, so that a mote, a leaf or an ember drifting over the spot does not decide what it
// shows.
inline std::array<int, 3> MedianColour(const Engine::GlRenderer& renderer, Engine::Vec2 p, int size) {
    const int half = size / 2;
    const auto px =
        renderer.ReadPixels(static_cast<int>(p.x) - half, static_cast<int>(p.y) - half, size, size);
    const auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::array<int, 3> out{};
    for (std::size_t c = 0; c < 3; ++c) {
        std::vector<int> v;
        for (std::size_t k = 0; k < count; ++k) v.push_back(px[k * 4 + c]);
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(count / 2), v.end());
        out[c] = v[count / 2];
    }
    return out;
}

// How far apart two colours are: the sum of their channels' differences.
inline int Distance(std::array<int, 3> a, std::array<int, 3> b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

} // namespace Quildor::Testing
