#include "sim/Arena.h"

namespace Quildor::Sim {

int Arena::BridgeAt(int x, int margin) {
    for (int i = 0; i < 2; ++i) {
        const int d = x - BridgeX[static_cast<std::size_t>(i)];
        if ((d < 0 ? -d : d) <= BridgeHalfWidth - margin) return i;
    }
    return -1;
}

bool Arena::CanPlace(int owner, int cx, int cy, bool leftPocketOpen, bool rightPocketOpen) {
    if (cx < 0 || cx >= CellsX || cy < 0 || cy >= CellsY) return false;
    const int y = CellCentre(cy);
    if (OnOwnSide(owner, y)) return true;
    const bool pocketOpen = cx < CellsX / 2 ? leftPocketOpen : rightPocketOpen;
    if (!pocketOpen) return false;
    // The pocket: the rows just beyond the canal on the enemy half, as seen from the seat.
    const int depth = MirrorY(owner, y) - CanalHigh;
    return depth >= 0 && depth < PocketDepth;
}

} // namespace Quildor::Sim
