/*
 * Splits board entities into four kinds; every kind but Unit counts as a building.
 */
#pragma once

#include <cstdint>

namespace Quildor::Sim {

enum class EntityKind : std::int32_t { Unit = 0, Building = 1, GuardTower = 2, CaptainTower = 3 };

} // namespace Quildor::Sim
