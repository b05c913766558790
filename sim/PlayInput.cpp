#include "sim/PlayInput.h"

#include "sim/Cards.h"

namespace Quildor::Sim {

std::string PlayInput::ToString() const {
    // Plays also arrive from the network: a card number outside the table is shown as a number.
    const std::string card = Card >= 0 && Card < Cards::Count ? Cards::Get(Card).Id : std::to_string(Card);
    return "p" + std::to_string(Player) + " " + card + " (" + std::to_string(CellX) + "," +
           std::to_string(CellY) + ")";
}

} // namespace Quildor::Sim
