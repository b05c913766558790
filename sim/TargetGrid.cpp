/*
 * Keeps the small bodies of each seat in doubly linked lists, one per cell, threaded through
 * arrays indexed by entity, so a move costs a few writes. Build empties everything and adds the
 * entities in list order; Add and Moved then keep it current. The links are list positions, so
 * they hold only while no entity changes its index.
 */
#include "sim/TargetGrid.h"

#include <algorithm>

namespace Quildor::Sim {

namespace {

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

bool Binned(const Entity& e) {
    return (e.Owner == 0 || e.Owner == 1) && e.Stats->Radius <= TargetGrid::SmallRadius;
}

} // namespace

// Clamping first keeps the result within 0 to 12: x = 9000 gives 13096 / 2048 = 6.
int TargetGrid::Column(int x) {
    return (std::clamp(x, -Margin, 18000 + Margin - 1) + Margin) / CellSize;
}

int TargetGrid::Row(int y) {
    return (std::clamp(y, -Margin, 32000 + Margin - 1) + Margin) / CellSize;
}

void TargetGrid::Build(const std::vector<Entity>& entities) {
    for (auto& h : head) h.assign(static_cast<std::size_t>(Columns * Rows), -1);
    for (auto& w : wide) w.clear();
    next.clear();
    prev.clear();
    cell.clear();
    for (std::size_t i = 0; i < entities.size(); ++i) Add(entities, i);
}

void TargetGrid::Add(const std::vector<Entity>& entities, std::size_t index) {
    next.resize(entities.size(), -1);
    prev.resize(entities.size(), -1);
    cell.resize(entities.size(), -1);
    const Entity& e = entities[index];
    if (e.Owner != 0 && e.Owner != 1) return;
    if (!Binned(e)) {
        wide[static_cast<std::size_t>(e.Owner)].push_back(static_cast<int>(index));
        return;
    }
    Insert(e.Owner, Row(e.Y) * Columns + Column(e.X), static_cast<int>(index));
}

void TargetGrid::Moved(const Entity& e, std::size_t index) {
    const int from = cell[index];
    // Wide bodies have no cell, so a move changes nothing for them.
    if (from < 0) return;
    const int to = Row(e.Y) * Columns + Column(e.X);
    if (to == from) return;
    Remove(e.Owner, static_cast<int>(index));
    Insert(e.Owner, to, static_cast<int>(index));
}

void TargetGrid::Insert(int owner, int c, int index) {
    std::vector<int>& h = head[At(owner)];
    cell[At(index)] = c;
    prev[At(index)] = -1;
    // The newcomer goes to the front, so a cell's list is not in entity order.
    next[At(index)] = h[At(c)];
    if (h[At(c)] >= 0) prev[At(h[At(c)])] = index;
    h[At(c)] = index;
}

void TargetGrid::Remove(int owner, int index) {
    const int p = prev[At(index)];
    const int n = next[At(index)];
    if (p >= 0)
        next[At(p)] = n;
    else
        head[At(owner)][At(cell[At(index)])] = n;
    if (n >= 0) prev[At(n)] = p;
    cell[At(index)] = -1;
}

} // namespace Quildor::Sim
