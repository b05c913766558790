#pragma once

#include <cstdint>

namespace Quildor::Sim {

// Mulberry32: the seeded generator of the simulation. Unsigned 32-bit arithmetic, wrapping.
class Rng {
public:
    std::uint32_t State = 0;

    constexpr Rng() = default;
    constexpr explicit Rng(std::uint32_t seed) : State(seed) {}

    constexpr std::uint32_t Next() {
        State += 0x6D2B79F5u;
        std::uint32_t t = State;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }

    // 0 .. n - 1; 0 without drawing when n < 2.
    constexpr int Below(int n) {
        if (n < 2) return 0;
        return static_cast<int>(Next() % static_cast<std::uint32_t>(n));
    }

    // min .. max inclusive; min without drawing when the span (32-bit, wrapping) is 0 or less, or
    // 2^31 - 1 or more.
    constexpr int Range(int min, int max) {
        const auto span =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min));
        if (span <= 0 || span >= 0x7FFFFFFF) return min;
        const std::uint32_t r = Next() % (static_cast<std::uint32_t>(span) + 1u);
        return static_cast<int>(static_cast<std::uint32_t>(min) + r);
    }

    constexpr Rng Clone() const { return Rng(State); }
};

} // namespace Quildor::Sim
