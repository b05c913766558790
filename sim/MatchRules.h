#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/CardDef.h"
#include "sim/Effects.h"
#include "sim/EndReason.h"
#include "sim/Entity.h"
#include "sim/Match.h"
#include "sim/PlayInput.h"
#include "sim/Projectile.h"
#include "sim/Targets.h"

namespace Quildor::Sim {

// The rules behind Match::Step, working on the match's state. The definitions are split by what
// they hold: MatchStep.cpp (the step, plays, energy), TickLoop.cpp (entity update, spawning,
// deaths, clock, end), Combat.cpp (swings and hits), Projectiles.cpp (missiles and spells),
// Targeting.cpp and Movement.cpp.
//
// Entities live in one vector. Only Spawn appends to it, so the operations that can spawn
// (UpdateEntity, UpdateBuilding, OnDeath) take an index and read the entity again after spawning;
// everything else takes references, which stay valid because nothing they call spawns.
struct MatchRules {
    // The step's lookups (StepLookup): built when a step starts, extended by Spawn, dropped
    // before the dead are removed and when the step ends.
    static void BeginLookup(Match& m);
    static void Enlist(Match& m, std::size_t index);
    static void EndLookup(Match& m);
    // The target search's grid, for the entity loop of a crowded board; every move of an entity
    // in that loop calls Moved.
    static void BeginTargetGrid(Match& m);
    static void Moved(Match& m, const Entity& e);

    // Tick loop.
    static bool TryPlay(Match& m, const PlayInput& input);
    static void RegenerateEnergy(Match& m);
    static int EnergyRate(const Match& m);
    static void UpdateEntity(Match& m, std::size_t index);
    static bool UpdateBuilding(Match& m, std::size_t index);
    static void Formation(int n, int i, int& ox, int& oy);
    static void SpawnGroup(Match& m, int card, int owner, int x, int y, int deployTicks);
    // The new entity, at the back of the list; the reference lasts until the list next changes.
    static Entity& Spawn(Match& m, int card, int owner, int x, int y, int deployTicks);
    static void ProcessDeaths(Match& m);
    static void OnDeath(Match& m, std::size_t index);
    static void UpdateClock(Match& m);
    static void End(Match& m, int winner, EndReason reason);
    static void EndIfCrownsDiffer(Match& m, EndReason reason);
    static void Tiebreak(Match& m);
    static int WeakestTower(const Match& m, int owner);

    // Combat.
    static void StartAttack(Match& m, Entity& e, Entity& t);
    static void AdvanceAttack(Match& m, Entity& e, Entity& t);
    static void ResolveHit(Match& m, Entity& e, Entity& t, int damagePercent);
    static void AreaHit(Match& m, int owner, int sourceId, int x, int y, int radius, Targets mask, int damage,
                        int towerPercent, Effects fx, int fromX, int fromY);
    static void ConeHit(Match& m, Entity& e, Entity& t, int damage, Effects fx);
    static void HitOne(Match& m, int sourceId, Entity& t, int damage, int towerPercent, Effects fx, int fromX,
                       int fromY);
    static void Slow(Match& m, Entity& t, int percent, int ticks);
    static void Push(Match& m, Entity& t, int fromX, int fromY, int distance);
    static void Wake(Match& m, Entity* captain);
    static bool Hits(Targets mask, const Entity& t) {
        if (HasAny(mask, Targets::BuildingsOnly)) return t.IsBuilding();
        if (t.IsBuilding() || t.Layer() == Layer::Ground) return HasAny(mask, Targets::Ground);
        return HasAny(mask, Targets::Air);
    }

    // Projectiles and spells.
    static void UpdateProjectiles(Match& m);
    static void Land(Match& m, const Projectile& p, Entity* t);
    static void CastSpell(Match& m, int owner, const CardDef& card, int x, int y);
    static void UpdateSpells(Match& m);
    static void LandSpell(Match& m, int owner, int cardIndex, int x, int y);

    // Targeting.
    static void Think(Match& m, Entity& e);
    static Entity* FindTarget(Match& m, const Entity& e);
    // The same, also giving the root of the squared centre distance to the target found (the one
    // its gap was measured with), so that the step towards it takes no second root.
    static Entity* FindTarget(Match& m, const Entity& e, std::int64_t& distance);
    static Entity* LaneTower(Match& m, const Entity& e);
    static bool CanTarget(const Entity& e, const Entity* t) {
        if (t == nullptr || t->Hp <= 0 || t->Owner == e.Owner || !Hits(e.Stats->Targets, *t)) return false;
        return !(t->InCanalJump() && IsMelee(e));
    }
    static bool InRange(const Entity& e, const Entity& t);
    static bool IsMelee(const Entity& e) {
        return e.Kind == EntityKind::Unit && e.Stats->ProjectileSpeed == 0 && e.Stats->Range < 3000;
    }
    static bool TryPounce(Match& m, Entity& e, const Entity& t);
    // `distance` is the root of the squared centre distance from e to t when the caller holds it,
    // else -1; Move and TryPounce then take no root of that vector themselves.
    static bool TryPounce(Match& m, Entity& e, const Entity& t, std::int64_t distance);

    // Movement.
    static void Move(Match& m, Entity& e, const Entity& t);
    static void Move(Match& m, Entity& e, const Entity& t, std::int64_t distance);
    static bool Waypoint(const Entity& e, const Entity& t, int& wx, int& wy);
    static bool SteerAround(const Match& m, const Entity& e, const Entity& target, int& wx, int& wy);
    // The same for a caller that holds len = Sqrt(DistSq(e, (wx, wy))) already.
    static bool SteerAround(const Match& m, const Entity& e, const Entity& target, int& wx, int& wy,
                            std::int64_t len);
    static bool Wet(int y, int r) { return y + r > 15000 && y - r < 17000; }
    static void StartCanalJump(Match& m, Entity& e, int mx, int my);
    static void BeginJump(Match& m, Entity& e, int toX, int toY, int ticks, bool pounce);
    static void AdvanceJump(Match& m, Entity& e);
    static void ResolveCollisions(Match& m);
    static void KeepOffWater(Entity& e);

    static void Emit(Match& m, EventKind kind, int a, int b, int value = 0, int x = 0, int y = 0) {
        m.Emit(kind, a, b, value, x, y);
    }
};

} // namespace Quildor::Sim
