#pragma once

#include <string>

#include "sim/AreaShape.h"
#include "sim/Layer.h"
#include "sim/Targets.h"

namespace Quildor::Sim {

// The stats of a unit, building or tower. Built once with the card table and shared read-only by
// every entity of every match.
struct UnitStats {
    int Hp = 0;
    int Damage = 0;
    int Period = 0;
    int Hit = 0;
    int First = 0;
    int Range = 0;
    Sim::Layer Layer = Sim::Layer::Ground;
    int Speed = 0;
    Sim::Targets Targets = Sim::Targets::Ground;
    int Radius = 500;
    int Mass = 4;
    int Sight = 5500;
    AreaShape Area = AreaShape::None;
    int AreaRadius = 0;
    int ConeWidth = 0;
    int ProjectileSpeed = 0;
    int SlowPercent = 0;
    int SlowTicks = 0;
    int FreezeEvery = 0;
    int FreezeTicks = 0;
    int Push = 0;
    bool JumpsCanal = false;
    int PounceRange = 0;
    int PounceDamagePercent = 0;
    bool Kamikaze = false;
    int DeathDamage = 0;
    int DeathRadius = 0;
    std::string SplitInto; // card id; empty for none
    int SplitCount = 0;
    int WrapHoldTicks = 0;
    int WrapHeavyMass = 0;
    int WrapSlowPercent = 0;
    int Lifetime = 0;
    std::string Spawns; // card id; empty for none
    int SpawnCount = 0;
    int SpawnEvery = 0;
};

} // namespace Quildor::Sim
