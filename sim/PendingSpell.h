#pragma once

namespace Quildor::Sim {

// A spell waiting to land.
struct PendingSpell {
    int Id = 0;
    int Owner = 0;
    int Card = 0;
    int X = 0;
    int Y = 0;
    int TicksLeft = 0;

    PendingSpell Clone() const { return *this; }
};

} // namespace Quildor::Sim
