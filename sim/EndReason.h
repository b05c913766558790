#pragma once

#include <cstdint>

namespace Quildor::Sim {

// Why a match ended.
enum class EndReason : std::int32_t {
    CaptainDestroyed = 0,
    MoreCrowns = 1,
    OvertimeTower = 2,
    Tiebreaker = 3,
    Draw = 4
};

} // namespace Quildor::Sim
