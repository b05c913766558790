#pragma once

#include <cstdint>

namespace Quildor::Sim {

// Bit flags of what an attacker may hit.
enum class Targets : std::int32_t { None = 0, Ground = 1, Air = 2, GroundAndAir = 3, BuildingsOnly = 4 };

constexpr Targets operator|(Targets a, Targets b) {
    return static_cast<Targets>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Targets operator&(Targets a, Targets b) {
    return static_cast<Targets>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// Whether `value` has any of the bits of `flags`.
constexpr bool HasAny(Targets value, Targets flags) {
    return (value & flags) != Targets::None;
}

} // namespace Quildor::Sim
