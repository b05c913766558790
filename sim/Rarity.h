/*
 * Rarity grades with fixed 32-bit numbers, rising from 0 to 3.
 */
#pragma once

#include <cstdint>

namespace Quildor::Sim {

enum class Rarity : std::int32_t { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

} // namespace Quildor::Sim
