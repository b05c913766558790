/*
 * Formats a finished match as one line of text, with the end reason spelled out and the last
 * checkpoint as its hash.
 */
#include "sim/MatchResult.h"

#include "sim/Match.h"

namespace Quildor::Sim {

std::string EndReasonName(EndReason reason) {
    switch (reason) {
        case EndReason::CaptainDestroyed:
            return "CaptainDestroyed";
        case EndReason::MoreCrowns:
            return "MoreCrowns";
        case EndReason::OvertimeTower:
            return "OvertimeTower";
        case EndReason::Tiebreaker:
            return "Tiebreaker";
        case EndReason::Draw:
            return "Draw";
    }
    // Reached only by a number outside the enum, since every listed reason returns above.
    return std::to_string(static_cast<int>(reason));
}

std::string MatchResult::ToString() const {
    const std::string winner = Winner < 0 ? "draw" : "p" + std::to_string(Winner);
    // The final hash as 16 lower-case hex digits with leading zeros.
    std::string hash(16, '0');
    // Without checkpoints the hash prints as sixteen zeros.
    std::uint64_t h = Checkpoints.empty() ? 0 : Checkpoints.back();
    // Fills from the right, four bits a turn: 0x2f puts f at index 15 and 2 at 14.
    for (int i = 15; i >= 0; --i, h >>= 4) hash[static_cast<std::size_t>(i)] = "0123456789abcdef"[h & 0xFu];
    // Whole seconds, rounded down: 3619 ticks at 20 per second print as 180 s.
    return "seed " + std::to_string(Seed) + ": winner " + winner + " by " + EndReasonName(Reason) +
           ", crowns " + std::to_string(Crowns[0]) + "-" + std::to_string(Crowns[1]) + ", " +
           std::to_string(Ticks / Match::TicksPerSecond) + " s, plays " + std::to_string(Plays[0]) + "/" +
           std::to_string(Plays[1]) + ", final hash " + hash;
}

} // namespace Quildor::Sim
