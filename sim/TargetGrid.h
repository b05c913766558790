#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "sim/Entity.h"

namespace Quildor::Sim {

// The entities of a crowded board by seat and by where they stand, for the target search of the
// entity loop: cells of 2048 milli-tiles over the board and a margin around it (an entity beyond
// the margin counts as in the edge cell, which is no nearer to anything inside). The loop keeps
// it current: every move of an entity in the loop and every entity spawned in it is told to the
// grid. Bodies wider than SmallRadius (towers, big buildings) are kept in a plain list instead, so
// that the nearest-first search can bound how far past a cell's edge a body reaches.
class TargetGrid {
public:
    static constexpr int CellSize = 2048;
    static constexpr int SmallRadius = 800;

    void Build(const std::vector<Entity>& entities);
    void Add(const std::vector<Entity>& entities, std::size_t index);
    void Moved(const Entity& e, std::size_t index);

    // The wide bodies of seat `owner`, in list order.
    const std::vector<int>& Wide(int owner) const { return wide[static_cast<std::size_t>(owner)]; }

    // Calls visit(index) for every entity of seat `owner` in the cells at Chebyshev ring distance
    // `ring` from the cell holding (x, y). Every point of those cells lies at least
    // (ring - 1) * CellSize from (x, y). Returns false when the ring lies wholly off the grid.
    template <class Visit>
    bool VisitRing(int owner, int x, int y, int ring, Visit&& visit) const {
        const int cx = Column(x);
        const int cy = Row(y);
        if (cx - ring < 0 && cx + ring >= Columns && cy - ring < 0 && cy + ring >= Rows) return false;
        const auto cellOf = [&](int c, int r) {
            if (c < 0 || c >= Columns || r < 0 || r >= Rows) return;
            for (int i = head[static_cast<std::size_t>(owner)][static_cast<std::size_t>(r * Columns + c)];
                 i >= 0; i = next[static_cast<std::size_t>(i)])
                visit(i);
        };
        if (ring == 0) {
            cellOf(cx, cy);
            return true;
        }
        for (int c = cx - ring; c <= cx + ring; ++c) {
            cellOf(c, cy - ring);
            cellOf(c, cy + ring);
        }
        for (int r = cy - ring + 1; r <= cy + ring - 1; ++r) {
            cellOf(cx - ring, r);
            cellOf(cx + ring, r);
        }
        return true;
    }

private:
    static constexpr int Margin = 4096;
    static constexpr int Columns = (18000 + 2 * Margin + CellSize - 1) / CellSize;
    static constexpr int Rows = (32000 + 2 * Margin + CellSize - 1) / CellSize;

    static int Column(int x);
    static int Row(int y);
    void Insert(int owner, int cell, int index);
    void Remove(int owner, int index);

    std::array<std::vector<int>, 2> head; // by seat and cell: the first entity, -1 for none
    std::vector<int> next;                // by entity: the next in its cell, -1 at the end
    std::vector<int> prev;                // by entity: the previous in its cell, -1 at the front
    std::vector<int> cell;                // by entity: its cell, -1 when it is not in a cell
    std::array<std::vector<int>, 2> wide;
};

} // namespace Quildor::Sim
