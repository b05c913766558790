#pragma once

#include <string>

#include "sim/EventKind.h"

namespace Quildor::Sim {

// One thing that happened in a tick. `Tick` is the match's tick while the step ran (before its
// increment); a field an event kind does not use is 0.
struct SimEvent {
    EventKind Kind = EventKind::CardPlayed;
    int Tick = 0;
    int A = 0;
    int B = 0;
    int Value = 0;
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const SimEvent&, const SimEvent&) = default;

    // "12 Damaged a=3 b=7 v=100 (9000,6500)".
    std::string ToString() const;
};

} // namespace Quildor::Sim
