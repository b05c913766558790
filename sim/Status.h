#pragma once

#include <cstdint>

namespace Quildor::Sim {

// A status put on an entity by a hit.
enum class Status : std::int32_t { Slow = 0, Stun = 1, Freeze = 2, Held = 3 };

} // namespace Quildor::Sim
