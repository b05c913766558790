#include <algorithm>
#include <cstdint>

#include "sim/Arena.h"
#include "sim/IntMath.h"
#include "sim/MatchRules.h"

namespace Quildor::Sim {

namespace {

constexpr int SteerLookahead = 3000;

int RadiusOf(const Entity& e) {
    return e.Stats->Radius;
}

// How far off a bridge's centre line a body of radius r may walk.
int Slack(int r) {
    return std::max(0, Arena::BridgeHalfWidth - r);
}

bool OnBank(int y) {
    return y < Arena::CanalLow || y > Arena::CanalHigh;
}

bool InBand(int y) {
    return y >= Arena::CanalLow && y <= Arena::CanalHigh;
}

} // namespace

void MatchRules::Move(Match& m, Entity& e, const Entity& t) {
    Move(m, e, t, -1);
}

void MatchRules::Move(Match& m, Entity& e, const Entity& t, std::int64_t distance) {
    if (e.HeldTicks > 0) return; // held: no move, carry kept
    const UnitStats& s = *e.Stats;
    int v = s.Speed * 1000;
    if (e.SlowTicks > 0) v = (100 - e.SlowPercent) * v / 100;
    const int acc = v + e.MoveCarry;
    e.MoveCarry = acc % 1200;
    if (acc < 1200) return;
    const int step = acc / 1200;
    int wx = 0;
    int wy = 0;
    bool direct = Waypoint(e, t, wx, wy);
    // One root for the path to the waypoint serves the steering, the distance and the step (the
    // caller's, when the waypoint is the target itself), and one more only when steering moved
    // the waypoint.
    std::int64_t dist =
        distance >= 0 && wx == t.X && wy == t.Y ? distance : IntMath::Sqrt(IntMath::DistSq(e.X, e.Y, wx, wy));
    if (e.Layer() == Layer::Ground && SteerAround(m, e, t, wx, wy, dist)) {
        direct = false;
        dist = IntMath::Sqrt(IntMath::DistSq(e.X, e.Y, wx, wy));
    }
    const int stop = direct ? s.Range + s.Radius + RadiusOf(t) - 20 : 0;
    const int remaining = static_cast<int>(dist) - stop;
    if (remaining <= 0) return;
    int mx = 0;
    int my = 0;
    IntMath::ScaleByRoot(wx - e.X, wy - e.Y, dist, std::min(remaining, step), mx, my);
    const int r = s.Radius;
    if (s.JumpsCanal && e.Layer() == Layer::Ground && my != 0 && !Wet(e.Y, r) && Wet(e.Y + my, r)) {
        StartCanalJump(m, e, mx, my);
        return;
    }
    e.X += mx;
    e.Y += my;
    Moved(m, e);
}

bool MatchRules::Waypoint(const Entity& e, const Entity& t, int& wx, int& wy) {
    const int r = RadiusOf(e);
    const int slack = Slack(r);
    wx = t.X;
    wy = t.Y;
    if (e.Layer() == Layer::Air || e.Stats->JumpsCanal) return true;
    if (OnBank(e.Y)) {
        if (Arena::SideOf(t.Y) == Arena::SideOf(e.Y) || InBand(t.Y)) return true;
        int lane = e.Lane;
        if (!t.IsTower()) {
            const int via0 = IntMath::Abs(e.X - Arena::BridgeX[0]) + IntMath::Abs(t.X - Arena::BridgeX[0]);
            const int via1 = IntMath::Abs(e.X - Arena::BridgeX[1]) + IntMath::Abs(t.X - Arena::BridgeX[1]);
            if (via0 < via1) lane = 0;
            if (via1 < via0) lane = 1;
        }
        const int b = Arena::BridgeX[static_cast<std::size_t>(lane)];
        const bool low = e.Y < Arena::CanalLow;
        if (IntMath::Abs(e.X - b) > slack) {
            // To the near end of the bridge first.
            wx = IntMath::Clamp(e.X, b - slack, b + slack);
            wy = low ? Arena::CanalLow - r : Arena::CanalHigh + r;
        } else {
            // Then straight across, just past the far end.
            wx = e.X;
            wy = low ? Arena::CanalHigh + 1 + r : Arena::CanalLow - 1 - r;
        }
        return false;
    }
    if (InBand(t.Y)) return true;
    const int i = Arena::BridgeAt(e.X, 0);
    const int b = i >= 0 ? Arena::BridgeX[static_cast<std::size_t>(i)] : e.X;
    wx = IntMath::Clamp(e.X, b - slack, b + slack);
    wy = t.Y > Arena::CanalHigh ? Arena::CanalHigh + 1 + r : Arena::CanalLow - 1 - r;
    return false;
}

bool MatchRules::SteerAround(const Match& m, const Entity& e, const Entity& target, int& wx, int& wy) {
    return SteerAround(m, e, target, wx, wy, IntMath::Sqrt(IntMath::DistSq(e.X, e.Y, wx, wy)));
}

bool MatchRules::SteerAround(const Match& m, const Entity& e, const Entity& target, int& wx, int& wy,
                             std::int64_t len) {
    if (len == 0) return false;
    const std::int64_t vx = std::int64_t{wx} - e.X;
    const std::int64_t vy = std::int64_t{wy} - e.Y;
    // The nearest building or tower (of either seat) that the path ahead runs into. The limits
    // on along = dot / len and side = |cross| / len (both truncated) are tested as products, so
    // that only a body that is in the way pays for a division:
    //   along < 0      exactly when dot <= -len,
    //   along > limit  exactly when dot >= (limit + 1) * len (limit >= 0),
    //   side < h       exactly when |cross| < h * len.
    const Entity* obstacle = nullptr;
    std::int64_t nearest = 0;
    const std::int64_t er = RadiusOf(e);
    const auto consider = [&](const Entity& o) {
        if (!o.IsBuilding() || o.Hp <= 0 || o.Id == target.Id) return;
        const std::int64_t fx = std::int64_t{o.X} - e.X;
        const std::int64_t fy = std::int64_t{o.Y} - e.Y;
        const std::int64_t dot = vx * fx + vy * fy;
        if (dot <= -len) return;
        const std::int64_t h = RadiusOf(o) + er;
        const std::int64_t limit = std::min(len + h, h + SteerLookahead);
        if (dot >= (limit + 1) * len) return;
        const std::int64_t cross = vy * fx - vx * fy;
        if ((cross < 0 ? -cross : cross) >= h * len) return;
        const std::int64_t along = dot / len;
        if (obstacle == nullptr || along < nearest) {
            obstacle = &o;
            nearest = along;
        }
    };
    if (m.lookup.Lists) {
        for (const int i : m.lookup.Buildings) consider(m.Entities[static_cast<std::size_t>(i)]);
    } else {
        for (const Entity& o : m.Entities) consider(o);
    }
    if (obstacle == nullptr) return false;
    int px = 0;
    int py = 0;
    // The left normal has the path's length, so its root is the one already taken.
    IntMath::ScaleByRoot(static_cast<int>(-vy), static_cast<int>(vx), len,
                         RadiusOf(*obstacle) + RadiusOf(e) + 200, px, py);
    const int p1x = obstacle->X + px;
    const int p1y = obstacle->Y + py;
    const int p2x = obstacle->X - px;
    const int p2y = obstacle->Y - py;
    // Pass on the side of the path the obstacle's centre is not on.
    const std::int64_t a = vx * (std::int64_t{obstacle->Y} - e.Y);
    const std::int64_t b = vy * (std::int64_t{obstacle->X} - e.X);
    bool first = a < b;
    if (a == b) first = IntMath::DistSq(p1x, p1y, wx, wy) < IntMath::DistSq(p2x, p2y, wx, wy);
    wx = first ? p1x : p2x;
    wy = first ? p1y : p2y;
    return true;
}

void MatchRules::StartCanalJump(Match& m, Entity& e, int mx, int my) {
    const int r = RadiusOf(e);
    const int toY = my <= 0 ? 14950 - r : 17050 + r;
    int toX = e.X;
    if (my != 0) toX = e.X + static_cast<int>(std::int64_t{toY - e.Y} * mx / my);
    toX = IntMath::Clamp(toX, r, Arena::Width - r);
    BeginJump(m, e, toX, toY, Match::CanalJumpTicks, false);
}

void MatchRules::BeginJump(Match& m, Entity& e, int toX, int toY, int ticks, bool pounce) {
    e.JumpTicks = ticks;
    e.JumpTotal = ticks;
    e.JumpFromX = e.X;
    e.JumpFromY = e.Y;
    e.JumpToX = toX;
    e.JumpToY = toY;
    e.JumpIsPounce = pounce;
    e.Attacking = false;
    Emit(m, EventKind::Jumped, e.Id, pounce ? 1 : 0, ticks, toX, toY);
}

void MatchRules::AdvanceJump(Match& m, Entity& e) {
    const int k = e.JumpTotal - e.JumpTicks + 1;
    e.JumpTicks -= 1;
    e.X = e.JumpFromX + (e.JumpToX - e.JumpFromX) * k / e.JumpTotal;
    e.Y = e.JumpFromY + (e.JumpToY - e.JumpFromY) * k / e.JumpTotal;
    Moved(m, e);
    if (e.JumpTicks > 0 || !e.JumpIsPounce) return;
    // A pounce lands with a hit and leaves the swing at its hit mark.
    e.JumpIsPounce = false;
    Entity* t = m.Get(e.TargetId);
    if (!CanTarget(e, t)) return;
    const UnitStats& s = *e.Stats;
    Emit(m, EventKind::AttackStarted, e.Id, t->Id, s.Hit);
    ResolveHit(m, e, *t, s.PounceDamagePercent);
    e.Attacking = true;
    e.AttackClock = s.Hit * 100;
}

namespace {

// Pushes apart a pair of bodies on one layer, at least one of them a unit, that are closer than
// their radii on both axes, when they overlap.
void Collide(Match& m, CollisionBody& a, CollisionBody& b) {
    const int dx = b.X - a.X;
    const int dy = b.Y - a.Y;
    const int sum = a.Radius + b.Radius;
    const std::int64_t d2 = std::int64_t{dx} * dx + std::int64_t{dy} * dy;
    if (d2 >= std::int64_t{sum} * sum) return;
    const std::int64_t root = IntMath::Sqrt(d2);
    const int overlap = static_cast<int>(sum - root);
    // Coinciding centres part along x; the root of (1, 0) is 1.
    const int dirX = d2 == 0 ? 1 : dx;
    const int dirY = d2 == 0 ? 0 : dy;
    const std::int64_t dirLength = d2 == 0 ? 1 : root;
    // Two units share the overlap by mass; against a building or tower the unit takes it all.
    int shareA = 0;
    if (a.Unit && b.Unit)
        shareA = overlap * b.Mass / (a.Mass + b.Mass);
    else if (a.Unit)
        shareA = overlap;
    const int shareB = overlap - shareA;
    int ox = 0;
    int oy = 0;
    if (shareA > 0) {
        IntMath::ScaleByRoot(-dirX, -dirY, dirLength, shareA, ox, oy);
        a.X += ox;
        a.Y += oy;
        Entity& e = m.Entities[static_cast<std::size_t>(a.Index)];
        e.X = a.X;
        e.Y = a.Y;
    }
    if (shareB > 0) {
        IntMath::ScaleByRoot(dirX, dirY, dirLength, shareB, ox, oy);
        b.X += ox;
        b.Y += oy;
        Entity& e = m.Entities[static_cast<std::size_t>(b.Index)];
        e.X = b.X;
        e.Y = b.Y;
    }
}

// Every pair i < j of one layer's bodies in list order, each seen where the pass has moved it so
// far.
void CollideAll(Match& m, std::vector<CollisionBody>& bodies) {
    const std::size_t n = bodies.size();
    for (std::size_t i = 0; i < n; ++i) {
        CollisionBody& a = bodies[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            CollisionBody& b = bodies[j];
            // Almost every pair fails here, before any product: |d| < sum exactly when
            // d + sum - 1 lies in 0 .. 2 sum - 2.
            const int sum = a.Radius + b.Radius;
            const auto span = static_cast<unsigned>(2 * sum - 1);
            if ((!a.Unit && !b.Unit) || sum <= 0 || static_cast<unsigned>(b.X - a.X + sum - 1) >= span ||
                static_cast<unsigned>(b.Y - a.Y + sum - 1) >= span)
                continue;
            Collide(m, a, b);
        }
    }
}

} // namespace

void MatchRules::ResolveCollisions(Match& m) {
    // Only living bodies that are not jumping collide, and neither changes during the pass, so
    // they are gathered once; positions are written back as each pair moves them. A pair moves
    // only its own two bodies and bodies of different layers never meet, so the ground's pairs
    // and then the air's, each in list order, come out as all pairs in list order would.
    std::vector<CollisionBody>& ground = m.groundBodies;
    std::vector<CollisionBody>& air = m.airBodies;
    ground.clear();
    air.clear();
    ground.reserve(m.Entities.size()); // once per match (or clone), not once per growth
    air.reserve(m.Entities.size());
    for (std::size_t i = 0; i < m.Entities.size(); ++i) {
        const Entity& e = m.Entities[i];
        if (e.Hp <= 0 || e.Jumping()) continue;
        const int mass = e.Stats->Mass < 2 ? 1 : e.Stats->Mass;
        const bool unit = e.Kind == EntityKind::Unit;
        (e.Layer() == Layer::Ground ? ground : air)
            .push_back({static_cast<int>(i), e.X, e.Y, RadiusOf(e), mass, unit});
    }
    CollideAll(m, ground);
    CollideAll(m, air);
    for (Entity& e : m.Entities) {
        if (e.Kind != EntityKind::Unit || e.Hp <= 0 || e.Jumping()) continue;
        const int r = RadiusOf(e);
        e.X = IntMath::Clamp(e.X, r, Arena::Width - r);
        e.Y = IntMath::Clamp(e.Y, r, Arena::Height - r);
        if (e.Layer() == Layer::Ground) KeepOffWater(e);
    }
}

void MatchRules::KeepOffWater(Entity& e) {
    const int r = RadiusOf(e);
    if (e.Y + r <= Arena::CanalLow || e.Y - r >= Arena::CanalHigh) return;
    for (const int bx : Arena::BridgeX) {
        if (IntMath::Abs(e.X - bx) <= Arena::BridgeHalfWidth) {
            const int slack = Slack(r);
            e.X = IntMath::Clamp(e.X, bx - slack, bx + slack);
            return;
        }
    }
    e.Y = e.Y < 16000 ? Arena::CanalLow - r : Arena::CanalHigh + r;
}

} // namespace Quildor::Sim
