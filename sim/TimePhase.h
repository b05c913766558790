#pragma once

#include <cstdint>

namespace Quildor::Sim {

// The phase of a match's clock.
enum class TimePhase : std::int32_t {
    Regular = 0,
    DoubleEnergy = 1,
    Overtime = 2,
    TripleEnergy = 3,
    Ended = 4
};

} // namespace Quildor::Sim
