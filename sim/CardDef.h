#pragma once

#include <optional>
#include <string>

#include "sim/CardKind.h"
#include "sim/Rarity.h"
#include "sim/SpellStats.h"
#include "sim/UnitStats.h"

namespace Quildor::Sim {

// One card of the table. Its index is its identity in the simulation and on the battle wire; its
// lower-case id is its identity everywhere else.
struct CardDef {
    int Index = 0;
    std::string Id;
    CardKind Kind = CardKind::Unit;
    Sim::Rarity Rarity = Sim::Rarity::Common;
    int Cost = 0;
    int Count = 1;
    std::optional<UnitStats> Unit;   // units and buildings
    std::optional<SpellStats> Spell; // spells
    bool Hidden = false;             // never in a deck, never listed as playable
};

} // namespace Quildor::Sim
