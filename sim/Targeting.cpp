#include <cstdint>

#include "sim/IntMath.h"
#include "sim/MatchRules.h"

namespace Quildor::Sim {

void MatchRules::Think(Match& m, Entity& e) {
    // A valid target in reach keeps being hit: no switching in the middle of an attack.
    Entity* current = m.Get(e.TargetId);
    if (current != nullptr && e.Attacking && CanTarget(e, current) && InRange(e, *current)) {
        AdvanceAttack(m, e, *current);
        return;
    }
    std::int64_t distance = -1; // the root of |t - e|^2 once a search has taken it
    Entity* t = FindTarget(m, e, distance);
    if (t == nullptr && e.Kind == EntityKind::Unit) t = LaneTower(m, e);
    if (t == nullptr) {
        e.TargetId = 0;
        e.PounceReady = true;
        e.Attacking = false;
        return;
    }
    if (t->Id != e.TargetId) {
        e.TargetId = t->Id;
        e.PounceReady = true;
    }
    e.Attacking = false;
    if (InRange(e, *t)) {
        StartAttack(m, e, *t);
        AdvanceAttack(m, e, *t);
        return;
    }
    if (e.Kind != EntityKind::Unit) return; // buildings and towers never move
    if (!TryPounce(m, e, *t, distance)) Move(m, e, *t, distance);
}

bool MatchRules::InRange(const Entity& e, const Entity& t) {
    const std::int64_t reach = std::int64_t{e.Stats->Range} + e.Stats->Radius + t.Stats->Radius;
    return reach * reach >= IntMath::DistSq(e.X, e.Y, t.X, t.Y);
}

Entity* MatchRules::FindTarget(Match& m, const Entity& e) {
    std::int64_t distance = 0;
    return FindTarget(m, e, distance);
}

namespace {

// Whether p may be e's target with an edge gap within sight and below `limit`: then `gap` and
// `root` (of the squared centre distance) are set. The root is taken only for a body that passes:
// floor(sqrt(d2)) - r < limit exactly when d2 < (limit + r)^2.
bool Measure(const Entity& e, const Entity& p, std::int64_t limit, std::int64_t& gap, std::int64_t& root) {
    if (p.Hp <= 0 || p.Owner == e.Owner) return false;
    const std::int64_t r = p.Stats->Radius;
    const std::int64_t d2 = IntMath::DistSq(e.X, e.Y, p.X, p.Y);
    const std::int64_t bound = limit + r;
    if (bound <= 0 || d2 >= bound * bound || !MatchRules::CanTarget(e, &p)) return false;
    root = IntMath::Sqrt(d2);
    gap = root - r;
    return gap <= e.Stats->Sight;
}

} // namespace

Entity* MatchRules::FindTarget(Match& m, const Entity& e, std::int64_t& distance) {
    // The nearest edge within sight; the first in list order wins a tie.
    Entity* best = nullptr;
    std::int64_t bestGap = 0;
    const std::int64_t sight = e.Stats->Sight;
    std::int64_t gap = 0;
    std::int64_t root = 0;
    const bool seat = e.Owner == 0 || e.Owner == 1;
    if (m.lookup.Grid && seat) {
        // Nearest cells first, so bodies come out of list order: one that ties the best so far
        // wins when it stands earlier in the list. Every body in ring k of the grid is at least
        // (k - 1) cells away and a small one reaches at most SmallRadius towards e, so once that
        // bound passes the best gap (or the sight, while there is none) nothing further can win
        // or tie.
        std::size_t bestIndex = 0;
        const auto consider = [&](int i) {
            const auto index = static_cast<std::size_t>(i);
            Entity& p = m.Entities[index];
            if (!Measure(e, p, best == nullptr ? sight + 1 : bestGap + 1, gap, root)) return;
            if (best == nullptr || gap < bestGap || index < bestIndex) {
                best = &p;
                bestGap = gap;
                bestIndex = index;
                distance = root;
            }
        };
        const int enemy = 1 - e.Owner;
        const TargetGrid& grid = m.lookup.Targets;
        for (const int i : grid.Wide(enemy)) consider(i);
        for (int ring = 0;; ++ring) {
            const std::int64_t nearest =
                std::int64_t{ring - 1} * TargetGrid::CellSize - TargetGrid::SmallRadius;
            if (nearest > (best == nullptr ? sight : bestGap)) break;
            if (!grid.VisitRing(enemy, e.X, e.Y, ring, consider)) break;
        }
        return best;
    }
    // In list order a body that only ties the best so far comes later and loses. (Measure's test,
    // written out: this loop runs for every thinking body on every tick.)
    const auto consider = [&](Entity& p) {
        if (p.Hp <= 0 || p.Owner == e.Owner) return;
        const std::int64_t r = p.Stats->Radius;
        const std::int64_t d2 = IntMath::DistSq(e.X, e.Y, p.X, p.Y);
        const std::int64_t bound = (best == nullptr ? sight + 1 : bestGap) + r;
        if (bound <= 0 || d2 >= bound * bound || !CanTarget(e, &p)) return;
        root = IntMath::Sqrt(d2);
        gap = root - r;
        if (gap > sight) return;
        best = &p;
        bestGap = gap;
        distance = root;
    };
    if (m.lookup.Lists && seat) {
        // The other seat's entities, in list order.
        for (const int i : m.lookup.ByOwner[static_cast<std::size_t>(1 - e.Owner)])
            consider(m.Entities[static_cast<std::size_t>(i)]);
    } else {
        for (Entity& p : m.Entities) consider(p);
    }
    return best;
}

Entity* MatchRules::LaneTower(Match& m, const Entity& e) {
    // Hit points are not looked at: a tower that fell this tick stays a target until it is removed.
    const int enemy = 1 - e.Owner;
    Entity* guard = m.Guard(enemy, e.Lane);
    return guard != nullptr ? guard : m.Captain(enemy);
}

bool MatchRules::TryPounce(Match& m, Entity& e, const Entity& t) {
    return TryPounce(m, e, t, -1);
}

bool MatchRules::TryPounce(Match& m, Entity& e, const Entity& t, std::int64_t distance) {
    const UnitStats& s = *e.Stats;
    if (s.PounceRange <= 0 || !e.PounceReady || e.HeldTicks > 0) return false;
    if (t.Kind == EntityKind::Unit && t.Layer() == Layer::Air) return false;
    const bool low = e.Y < 15000;
    if (!low && e.Y <= 17000) return false; // not on a bank
    if (low ? !(t.Y < 15000) : !(t.Y > 17000)) return false;
    const std::int64_t dist = distance >= 0 ? distance : IntMath::Sqrt(IntMath::DistSq(e.X, e.Y, t.X, t.Y));
    const std::int64_t gap = dist - s.Radius - t.Stats->Radius;
    if (gap <= s.Range || gap > s.PounceRange) return false;
    int ox = 0;
    int oy = 0;
    // The reversed vector has the same root.
    IntMath::ScaleByRoot(e.X - t.X, e.Y - t.Y, dist, s.Radius + t.Stats->Radius + s.Range / 2, ox, oy);
    e.PounceReady = false;
    BeginJump(m, e, t.X + ox, t.Y + oy, Match::PounceTicks, true);
    return true;
}

} // namespace Quildor::Sim
