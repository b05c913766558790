#pragma once

#include <array>

namespace Quildor::Sim {

// One seat's side of a match.
struct PlayerState {
    int Energy = 0;            // milli-energy, 0 to 10000
    int EnergyCarry = 0;       // refill remainder, 0 to 49
    std::array<int, 8> Deck{}; // the deck as given to the match, card indices
    std::array<int, 4> Hand{}; // the playable cards by slot
    // The other four cards of the deck; Queue[0] enters the hand next and a played card joins the
    // end. A deck has exactly eight cards, so the queue always holds four.
    std::array<int, 4> Queue{};
    int CaptainId = 0;
    std::array<int, 2> GuardIds{}; // by lane
    int Crowns = 0;

    PlayerState Clone() const { return *this; }
};

} // namespace Quildor::Sim
