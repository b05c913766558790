#pragma once

#include <cstdint>
#include <string>

namespace Quildor::Sim {

// A card play: seat, card index and the cell in absolute board coordinates (not mirrored for seat 1).
struct PlayInput {
    int Player = 0;
    int Card = 0;
    int CellX = 0;
    int CellY = 0;

    constexpr PlayInput() = default;
    constexpr PlayInput(int player, int card, int cellX, int cellY)
        : Player(player), Card(card), CellX(cellX), CellY(cellY) {}

    friend constexpr bool operator==(const PlayInput&, const PlayInput&) = default;

    // ((Player * 31 + Card) * 31 + CellX) * 31 + CellY, wrapping in 32 bits.
    constexpr int HashCode() const {
        std::uint32_t h = static_cast<std::uint32_t>(Player);
        h = h * 31u + static_cast<std::uint32_t>(Card);
        h = h * 31u + static_cast<std::uint32_t>(CellX);
        h = h * 31u + static_cast<std::uint32_t>(CellY);
        return static_cast<int>(h);
    }

    // "p0 kappa (4,5)".
    std::string ToString() const;
};

} // namespace Quildor::Sim
