#pragma once

namespace Quildor::Sim {

// The side effects a hit puts on what it touches.
struct Effects {
    int SlowPercent = 0;
    int SlowTicks = 0;
    int FreezeTicks = 0;
    int StunTicks = 0;
    int Push = 0;

    static const Effects None;

    friend bool operator==(const Effects&, const Effects&) = default;
};

inline constexpr Effects Effects::None{};

} // namespace Quildor::Sim
