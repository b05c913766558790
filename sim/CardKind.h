#pragma once

#include <cstdint>

namespace Quildor::Sim {

// What a card puts on the board.
enum class CardKind : std::int32_t { Unit = 0, Building = 1, Spell = 2 };

} // namespace Quildor::Sim
