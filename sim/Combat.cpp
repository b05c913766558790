/*
 * Carries an attack from the start of its swing to its effects on the victims. StartAttack sets
 * the clock, AdvanceAttack moves it on each call, and ResolveHit runs when the clock passes the
 * hit mark, launching a projectile or striking at once. Immediate strikes, whether single, area or
 * cone, end in HitOne, which takes off hit points and then applies slow, freeze, stun and push to
 * survivors. The clock counts hundredths of a tick so that slowed attackers can advance by part of
 * one.
 */
#include <algorithm>
#include <cstdint>

#include "sim/Arena.h"
#include "sim/IntMath.h"
#include "sim/MatchRules.h"
#include "sim/Status.h"

namespace Quildor::Sim {

void MatchRules::StartAttack(Match& m, Entity& e, Entity& t) {
    // The head start that makes the first blow land after First ticks: hit 12 and first 8 give a
    // lead of 4, so the clock starts at 400 and reaches 1200 after 8 unslowed ticks. A First above
    // Hit gives no lead.
    const int lead = std::max(0, e.Stats->Hit - e.Stats->First);
    e.Attacking = true;
    e.AttackClock = lead * 100;
    Emit(m, EventKind::AttackStarted, e.Id, t.Id, lead);
}

void MatchRules::AdvanceAttack(Match& m, Entity& e, Entity& t) {
    const UnitStats& s = *e.Stats;
    // A 35 per cent slow advances the clock by 65 instead of 100. SlowPercent may be left over
    // from an ended slow, so SlowTicks decides whether it counts.
    const int rate = e.SlowTicks > 0 ? 100 - e.SlowPercent : 100;
    const int old = e.AttackClock;
    e.AttackClock = old + rate;
    const int mark = s.Hit * 100;
    // True only on the step that crosses the mark, so a swing hits once even when slowed steps
    // jump over it: with a mark of 1200, going from 1170 to 1235 hits.
    if (old < mark && mark <= e.AttackClock) {
        ResolveHit(m, e, t, 100);
        if (e.Hp <= 0) return; // spent by its own blast
    }
    // At least as long as Hit, or the clock would wrap before reaching the mark. Subtracting the
    // swing keeps the overshoot: 2860 with a swing of 2800 leaves 60 for the next one.
    const int swing = std::max(s.Period, s.Hit) * 100;
    if (e.AttackClock >= swing) {
        e.AttackClock -= swing;
        if (t.Hp > 0) Emit(m, EventKind::AttackStarted, e.Id, t.Id, 0);
    }
}

void MatchRules::ResolveHit(Match& m, Entity& e, Entity& t, int damagePercent) {
    const UnitStats& s = *e.Stats;
    // Raised before the freeze test, so the first hit counts as 1 and a FreezeEvery of 3 fires on
    // the third.
    e.HitCount += 1;
    const int damage = damagePercent * s.Damage / 100;
    if (s.Kamikaze) {
        const int tx = t.X;
        const int ty = t.Y;
        AreaHit(m, e.Owner, e.Id, tx, ty, s.AreaRadius, Targets::GroundAndAir, damage, 100, Effects::None, tx,
                ty);
        Emit(m, EventKind::Impact, e.Id, e.Card, s.AreaRadius, t.X, t.Y);
        // Set by hand because AreaHit skips the owner's own side and so never hurts the attacker.
        // AdvanceAttack sees the zero and stops the swing.
        e.Hp = 0;
        e.Spent = true;
        return;
    }
    const int freeze = s.FreezeEvery > 0 && e.HitCount % s.FreezeEvery == 0 ? s.FreezeTicks : 0;
    const Effects fx{s.SlowPercent, s.SlowTicks, freeze, 0, s.Push};
    // Nothing is hurt yet: damage and effects are fixed now and travel with the projectile, so
    // later changes to the shooter do not alter them.
    if (s.ProjectileSpeed > 0) {
        Projectile p;
        p.Id = m.NextId++;
        p.Owner = e.Owner;
        p.SourceId = e.Id;
        p.SourceCard = e.Card;
        p.X = e.X;
        p.Y = e.Y;
        p.TargetId = t.Id;
        p.TargetX = t.X;
        p.TargetY = t.Y;
        p.Speed = s.ProjectileSpeed;
        p.Damage = damage;
        p.AreaRadius = s.Area == AreaShape::AtTarget ? s.AreaRadius : 0;
        p.Hits = s.Targets;
        p.TowerPercent = 100;
        p.SlowPercent = fx.SlowPercent;
        p.SlowTicks = fx.SlowTicks;
        p.FreezeTicks = fx.FreezeTicks;
        p.Push = fx.Push;
        p.StunTicks = 0;
        p.IsSpell = false;
        m.Projectiles.push_back(p);
        Emit(m, EventKind::Shot, p.Id, e.Id, t.Id, e.X, e.Y);
        return;
    }
    // Only the latest victim is remembered, so hitting A, then B, then A again wraps A twice.
    if (s.WrapHoldTicks > 0 && t.Id != e.WrappedId) {
        // A unit is wrapped once per new victim; a building or tower only counts as the last one.
        e.WrappedId = t.Id;
        if (t.Kind == EntityKind::Unit) {
            if (t.Stats->Mass < s.WrapHeavyMass) {
                t.HeldTicks = std::max(t.HeldTicks, s.WrapHoldTicks);
                Emit(m, EventKind::StatusApplied, t.Id, static_cast<int>(Status::Held), s.WrapHoldTicks);
            } else {
                Slow(m, t, s.WrapSlowPercent, s.WrapHoldTicks);
            }
        }
    }
    switch (s.Area) {
        case AreaShape::None:
            HitOne(m, e.Id, t, damage, 100, fx, e.X, e.Y);
            break;
        case AreaShape::AtTarget: {
            const int tx = t.X;
            const int ty = t.Y;
            AreaHit(m, e.Owner, e.Id, tx, ty, s.AreaRadius, s.Targets, damage, 100, fx, tx, ty);
            Emit(m, EventKind::Impact, e.Id, e.Card, s.AreaRadius, t.X, t.Y);
            break;
        }
        case AreaShape::AroundSelf: {
            const int r = s.Radius + s.AreaRadius;
            AreaHit(m, e.Owner, e.Id, e.X, e.Y, r, s.Targets, damage, 100, fx, e.X, e.Y);
            Emit(m, EventKind::Impact, e.Id, e.Card, r, e.X, e.Y);
            break;
        }
        case AreaShape::Cone:
            ConeHit(m, e, t, damage, fx);
            break;
    }
}

void MatchRules::AreaHit(Match& m, int owner, int sourceId, int x, int y, int radius, Targets mask,
                         int damage, int towerPercent, Effects fx, int fromX, int fromY) {
    const std::size_t n = m.Entities.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity& it = m.Entities[i];
        if (it.Hp <= 0 || it.Owner == owner || !Hits(mask, it)) continue;
        // Touching the victim's edge is enough: a radius of 2500 against a victim of radius 300
        // reaches centres up to and including 2800 away. The sum is 64-bit so that its square
        // cannot overflow an int. `it` refers into Entities, which must therefore not grow while
        // HitOne runs.
        const std::int64_t reach = std::int64_t{it.Stats->Radius} + radius;
        if (reach * reach < IntMath::DistSq(it.X, it.Y, x, y)) continue;
        HitOne(m, sourceId, it, damage, towerPercent, fx, fromX, fromY);
    }
}

void MatchRules::ConeHit(Match& m, Entity& e, Entity& t, int damage, Effects fx) {
    const std::int64_t dx = std::int64_t{t.X} - e.X;
    const std::int64_t dy = std::int64_t{t.Y} - e.Y;
    const std::int64_t len = IntMath::Sqrt(dx * dx + dy * dy);
    // Without a direction, each geometric test below would compare zeros and pass, hitting every
    // enemy the mask allows wherever it stands.
    if (len == 0) {
        HitOne(m, e.Id, t, damage, 100, fx, e.X, e.Y);
        return;
    }
    const UnitStats& s = *e.Stats;
    const std::int64_t half = s.ConeWidth / 2;
    const int reach = s.Range + s.Radius + t.Stats->Radius;
    // Along the axis from just behind e to the target's far side; across it the cone widens
    // linearly to `half` at full reach, plus the victim's radius.
    const std::size_t n = m.Entities.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity& it = m.Entities[i];
        if (it.Hp <= 0 || it.Owner == e.Owner || !Hits(s.Targets, it)) continue;
        const std::int64_t ix = std::int64_t{it.X} - e.X;
        const std::int64_t iy = std::int64_t{it.Y} - e.Y;
        const std::int64_t r = it.Stats->Radius;
        // `u` is the distance along the axis and `c` the distance across it, both multiplied by
        // len, so the tests need no division. With reach 4100 and half 1000, a victim 2050 along
        // is hit up to 500 plus its own radius from the axis.
        const std::int64_t u = ix * dx + iy * dy;
        if (u < -(len * r) || u > len * (r + reach)) continue;
        const std::int64_t c = ix * dy - iy * dx;
        const std::int64_t across = c < 0 ? -c : c;
        if (across * reach <= std::max<std::int64_t>(u, 0) * half + r * len * reach)
            HitOne(m, e.Id, it, damage, 100, fx, e.X, e.Y);
    }
    Emit(m, EventKind::Impact, e.Id, e.Card, reach, t.X, t.Y);
}

void MatchRules::HitOne(Match& m, int sourceId, Entity& t, int damage, int towerPercent, Effects fx,
                        int fromX, int fromY) {
    // Rounds down: 160 damage at 30 per cent takes 48 from a tower.
    if (t.IsTower()) damage = damage * towerPercent / 100;
    if (damage > 0) {
        t.Hp -= damage;
        Emit(m, EventKind::Damaged, sourceId, t.Id, damage, t.X, t.Y);
        if (t.Kind == EntityKind::CaptainTower) Wake(m, &t);
    }
    if (t.Hp <= 0) return; // nothing more lands on the dead
    if (fx.SlowTicks > 0 && fx.SlowPercent > 0) Slow(m, t, fx.SlowPercent, fx.SlowTicks);
    if (fx.FreezeTicks > 0) {
        // The swing is lost, not paused; the same goes for a stun. Durations take the longer of
        // old and new and never add up.
        t.AttackClock = 0;
        t.Attacking = false;
        t.FreezeTicks = std::max(t.FreezeTicks, fx.FreezeTicks);
        Emit(m, EventKind::StatusApplied, t.Id, static_cast<int>(Status::Freeze), fx.FreezeTicks);
    }
    if (fx.StunTicks > 0) {
        t.AttackClock = 0;
        t.Attacking = false;
        t.StunTicks = std::max(t.StunTicks, fx.StunTicks);
        Emit(m, EventKind::StatusApplied, t.Id, static_cast<int>(Status::Stun), fx.StunTicks);
    }
    if (fx.Push > 0) Push(m, t, fromX, fromY, fx.Push);
}

// Keeps the stronger slow and the longer time separately: 50 per cent with 20 ticks left, hit by
// 35 per cent for 40, becomes 50 per cent for 40. An expired slow's percentage is ignored.
void MatchRules::Slow(Match& m, Entity& t, int percent, int ticks) {
    const int previous = t.SlowTicks > 0 ? t.SlowPercent : 0;
    t.SlowTicks = std::max(ticks, t.SlowTicks);
    t.SlowPercent = std::max(percent, previous);
    Emit(m, EventKind::StatusApplied, t.Id, static_cast<int>(Status::Slow), ticks);
}

void MatchRules::Push(Match& m, Entity& t, int fromX, int fromY, int distance) {
    if (t.Kind != EntityKind::Unit || t.Jumping()) return;
    int vx = t.X - fromX;
    int vy = t.Y - fromY;
    if (vx == 0 && vy == 0) vy = t.Owner == 0 ? -1 : 1; // straight back towards its own side
    const int d = t.Stats->Mass >= Match::HeavyMass ? distance / 2 : distance;
    int ox = 0;
    int oy = 0;
    IntMath::Scale(vx, vy, d, ox, oy);
    // Not clamped here: the end of the tick brings units back onto the board and off the water.
    t.X += ox;
    t.Y += oy;
    Moved(m, t);
    Emit(m, EventKind::Pushed, t.Id, 0, d, t.X, t.Y);
}

// Does nothing for null or a captain already awake, so the event is sent once per waking.
void MatchRules::Wake(Match& m, Entity* captain) {
    if (captain == nullptr || captain->Awake) return;
    captain->Awake = true;
    Emit(m, EventKind::CaptainAwake, captain->Id, captain->Owner);
}

} // namespace Quildor::Sim
