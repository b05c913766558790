#pragma once

#include <array>

namespace Quildor::Sim {

// The static board geometry, in milli-tiles. Seat 0 plays from the small-y end, seat 1 from the
// large-y end; lane 0 is the small-x half.
struct Arena {
    static constexpr int Tile = 1000;
    static constexpr int Width = 18000;
    static constexpr int Height = 32000;
    static constexpr int CellsX = 18;
    static constexpr int CellsY = 32;
    static constexpr int CanalLow = 15000;
    static constexpr int CanalHigh = 17000;
    static constexpr std::array<int, 2> BridgeX{3500, 14500};
    static constexpr int BridgeHalfWidth = 1500;
    static constexpr int CaptainX = 9000;
    static constexpr int CaptainY = 3000;
    static constexpr int CaptainHalf = 2000;
    static constexpr std::array<int, 2> GuardX{3500, 14500};
    static constexpr int GuardY = 6500;
    static constexpr int GuardHalf = 1500;
    static constexpr int PocketDepth = 6000;

    static constexpr int MirrorY(int owner, int y) { return owner == 0 ? y : Height - y; }
    static constexpr int Forward(int owner) { return owner == 0 ? 1 : -1; }
    static constexpr int LaneOf(int x) { return x > 8999 ? 1 : 0; }
    static constexpr int CellCentre(int cell) { return cell * Tile + Tile / 2; }
    // 0 below the canal, 2 on the canal band (bounds included), 1 above it.
    static constexpr int SideOf(int y) { return y < CanalLow ? 0 : (y <= CanalHigh ? 2 : 1); }
    // Strictly inside the canal (bounds excluded).
    static constexpr bool InCanal(int y) { return y > CanalLow && y < CanalHigh; }
    // The first lane whose bridge reaches x with `margin` to spare; -1 when neither.
    static int BridgeAt(int x, int margin);
    static constexpr bool OnOwnSide(int owner, int y) { return owner == 0 ? y < CanalLow : y > CanalHigh; }
    // Whether a unit or building may be placed on cell (cx, cy), absolute board cells.
    static bool CanPlace(int owner, int cx, int cy, bool leftPocketOpen, bool rightPocketOpen);
    static constexpr bool InSquare(int x, int y, int cx, int cy, int half) {
        const int dx = x - cx;
        const int dy = y - cy;
        return (dx < 0 ? -dx : dx) < half && (dy < 0 ? -dy : dy) < half;
    }
};

} // namespace Quildor::Sim
