#pragma once

namespace Quildor::Sim {

// What the collision pass needs of one living body that is not jumping, kept side by side so that
// the pass over every pair stays in a small, dense array.
struct CollisionBody {
    int Index = 0; // in Match::Entities
    int X = 0;
    int Y = 0;
    int Radius = 0;
    int Mass = 1; // a mass below 2 counts as 1
    bool Unit = false;
};

} // namespace Quildor::Sim
