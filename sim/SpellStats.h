#pragma once

namespace Quildor::Sim {

struct SpellStats {
    int Radius = 0;
    int Damage = 0;
    int TowerPercent = 100;
    int StunTicks = 0;
    int Push = 0;
    int Delay = 0;  // ticks before it lands
    int Travel = 0; // when above 0 it flies from the caster's captain hall, milli-tiles per tick
};

} // namespace Quildor::Sim
