#pragma once

#include <string>

#include "sim/AreaShape.h"
#include "sim/Layer.h"
#include "sim/Targets.h"

namespace Quildor::Sim {

// The stats of a unit, building or tower. Built once with the card table and shared read-only by
// every entity of every match. Lengths are milli-tiles (thousandths of a tile), times are ticks
// (1/20 s) and percentages whole numbers, unless a field says otherwise.
struct UnitStats {
    int Hp = 0;     // starting and maximum hit points
    int Damage = 0; // hit points taken by one hit, before tower and pounce percentages
    int Period = 0; // ticks from the start of one swing to the start of the next
    int Hit = 0;    // tick within a swing at which the hit lands
    int First = 0;  // ticks from the start of an attack to its first hit
    int Range = 0;  // milli-tiles of reach, edge to edge
    Sim::Layer Layer = Sim::Layer::Ground;
    int Speed = 0; // tiles per minute: Speed * 1000 / 1200 milli-tiles per tick, with carry
    Sim::Targets Targets = Sim::Targets::Ground;
    int Radius = 500; // milli-tiles
    int Mass = 4;     // collision weight, no unit
    int Sight = 5500; // milli-tiles from the centre to a target's edge
    AreaShape Area = AreaShape::None;
    int AreaRadius = 0;      // milli-tiles
    int ConeWidth = 0;       // milli-tiles across the cone at full reach
    int ProjectileSpeed = 0; // milli-tiles per tick; 0 hits at once
    int SlowPercent = 0;     // percent of speed and swing rate taken away
    int SlowTicks = 0;
    int FreezeEvery = 0; // every n-th hit freezes
    int FreezeTicks = 0;
    int Push = 0; // milli-tiles of knock-back
    bool JumpsCanal = false;
    int PounceRange = 0; // milli-tiles, edge to edge
    int PounceDamagePercent = 0;
    bool Kamikaze = false;
    int DeathDamage = 0;   // hit points
    int DeathRadius = 0;   // milli-tiles
    std::string SplitInto; // card id; empty for none
    int SplitCount = 0;
    int WrapHoldTicks = 0;
    int WrapHeavyMass = 0; // the mass from which a wrapped unit is slowed instead of held
    int WrapSlowPercent = 0;
    int Lifetime = 0;   // ticks
    std::string Spawns; // card id; empty for none
    int SpawnCount = 0;
    int SpawnEvery = 0; // ticks

    // The card indices of SplitInto and Spawns, -1 for none: looked up once when the table is
    // built, so that no death or spawn searches the table by name.
    int SplitIntoIndex = -1;
    int SpawnsIndex = -1;
};

} // namespace Quildor::Sim
