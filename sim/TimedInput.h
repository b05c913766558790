#pragma once

#include "sim/PlayInput.h"

namespace Quildor::Sim {

// A play with the tick it applies to.
struct TimedInput {
    int Tick = 0;
    PlayInput Input;

    constexpr TimedInput() = default;
    constexpr TimedInput(int tick, PlayInput input) : Tick(tick), Input(input) {}

    friend constexpr bool operator==(const TimedInput&, const TimedInput&) = default;
};

} // namespace Quildor::Sim
