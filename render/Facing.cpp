#include "render/Facing.h"

#include <cmath>

namespace Quildor::Art {

std::pair<int, bool> Facing::Pick(Engine::Vec2 facing) {
    if (facing.x * facing.x + facing.y * facing.y < 0.000001f) return {0, false};
    // Eighths of a turn clockwise from straight down the screen, in single precision.
    volatile float eighths = std::atan2(facing.x, -facing.y) * 57.29578f / 45.0f;
    // Nearest, an exact half to the even one (the default rounding mode).
    const int r = static_cast<int>(std::nearbyint(static_cast<float>(eighths)));
    const int i = ((r % 8) + 8) % 8;
    if (i >= 5) return {8 - i, true};
    return {i, false};
}

} // namespace Quildor::Art
