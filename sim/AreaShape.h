#pragma once

#include <cstdint>

namespace Quildor::Sim {

// The shape of a hit that touches more than its target.
enum class AreaShape : std::int32_t { None = 0, AtTarget = 1, AroundSelf = 2, Cone = 3 };

} // namespace Quildor::Sim
