#pragma once

namespace Quildor::Engine {

// An integer 2D vector: a board cell, a pixel.
struct Vec2i {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vec2i&) const = default;
};

} // namespace Quildor::Engine
