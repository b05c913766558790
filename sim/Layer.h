#pragma once

#include <cstdint>

namespace Quildor::Sim {

// Where a unit moves; buildings and towers are always on the ground.
enum class Layer : std::int32_t { Ground = 0, Air = 1 };

} // namespace Quildor::Sim
