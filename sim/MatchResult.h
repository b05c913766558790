#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/EndReason.h"
#include "sim/TimedInput.h"

namespace Quildor::Sim {

// The outcome of a headless match: who won and how, every play handed to the match, and the state
// hashes taken along the way (the last one is always the final state's).
class MatchResult {
public:
    std::uint32_t Seed = 0;
    int Winner = -1; // -1 for a draw
    Sim::EndReason Reason = Sim::EndReason::CaptainDestroyed;
    int Ticks = 0;
    std::array<int, 2> Crowns{};
    std::vector<TimedInput> Inputs; // with the tick each was applied in, in order
    std::vector<std::uint64_t> Checkpoints;
    std::array<int, 2> Plays{};

    // "seed 7: winner p1 by MoreCrowns, crowns 0-1, 180 s, plays 31/29, final hash 00c0ffee12345678".
    std::string ToString() const;
};

// The reason's name as the log line writes it ("MoreCrowns"); a number outside the list gives its digits.
std::string EndReasonName(EndReason reason);

} // namespace Quildor::Sim
