#pragma once

#include "sim/Targets.h"

namespace Quildor::Sim {

// A missile or a travelling spell in flight.
struct Projectile {
    int Id = 0;
    int Owner = 0;
    int SourceId = 0;   // the shooter; 0 for a travelling spell
    int SourceCard = 0; // the shooter's card (-1 for a tower), or the spell's card
    int X = 0;
    int Y = 0;
    int TargetId = 0; // 0 for a travelling spell
    int TargetX = 0;
    int TargetY = 0;
    int Speed = 0; // milli-tiles per tick
    int Damage = 0;
    int AreaRadius = 0; // 0 hits only the target
    Targets Hits = Targets::None;
    int TowerPercent = 100;
    int SlowPercent = 0;
    int SlowTicks = 0;
    int FreezeTicks = 0;
    int Push = 0;
    int StunTicks = 0;
    bool IsSpell = false;

    Projectile Clone() const { return *this; }
};

} // namespace Quildor::Sim
