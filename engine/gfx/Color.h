#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quildor::Engine {

// A straight (not premultiplied) RGBA colour of floats. Channels may leave 0..1 while a picture is
// being computed (a sheen is a colour times 1.25); they are clamped only when they become bytes.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;
};

// One channel as a byte: clamped to 0..1, times 255, rounded to the nearest integer with an exact
// half going to the even one (the default floating-point rounding mode).
inline std::uint8_t ToByte(float v) {
    if (!(v > 0)) return 0; // also catches NaN
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
}

inline float FromByte(std::uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}

} // namespace Quildor::Engine
