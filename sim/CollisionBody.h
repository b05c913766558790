#pragma once

#include "sim/Layer.h"

namespace Quildor::Sim {

// What the collision pass needs of one living, grounded-or-flying body that is not jumping, kept
// side by side so that the pass over every pair stays in a small, dense array.
struct CollisionBody {
    // Which bodies meet: a pair collides when one is a unit and both are on one layer (a
    // building or tower is on the ground), that is when a.Meets & b.Group is not 0.
    static constexpr unsigned GroundUnit = 1;
    static constexpr unsigned Standing = 2; // a building or tower
    static constexpr unsigned AirUnit = 4;

    int Index = 0; // in Match::Entities
    int X = 0;
    int Y = 0;
    int Radius = 0;
    int Mass = 1; // a mass below 2 counts as 1
    bool Unit = false;
    unsigned Group = 0;
    unsigned Meets = 0;

    static CollisionBody Of(int index, int x, int y, int radius, int mass, bool unit, Sim::Layer layer) {
        CollisionBody b{index, x, y, radius, mass, unit, 0, 0};
        if (!unit) {
            b.Group = Standing;
            b.Meets = GroundUnit;
        } else if (layer == Sim::Layer::Ground) {
            b.Group = GroundUnit;
            b.Meets = GroundUnit | Standing;
        } else {
            b.Group = AirUnit;
            b.Meets = AirUnit;
        }
        return b;
    }
};

} // namespace Quildor::Sim
