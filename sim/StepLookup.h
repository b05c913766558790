#pragma once

#include <array>
#include <vector>

#include "sim/TargetGrid.h"

namespace Quildor::Sim {

// Shortcuts that the rules keep only while a step runs, so that the loops over every entity look
// at the few that can matter. Each one answers exactly what a scan of the entity list would: the
// lists hold entity indices in list order and Spawn appends to them; they are dropped before the
// dead leave the list. Outside a step (where a caller may have edited the list by hand) the rules
// scan the list itself.
struct StepLookup {
    // Ids rise strictly along the list from 1 or more (as Spawn makes them), so an id is found by
    // halving.
    bool IdsAscending = false;
    // The lists below are current.
    bool Lists = false;
    std::vector<int> Buildings;              // buildings and towers of both seats
    std::array<std::vector<int>, 2> ByOwner; // every entity, by seat
    // During the entity loop of a crowded board: the target search's grid is current.
    bool Grid = false;
    TargetGrid Targets;
};

} // namespace Quildor::Sim
