#pragma once

#include "sim/EntityKind.h"
#include "sim/Layer.h"
#include "sim/UnitStats.h"

namespace Quildor::Sim {

// A unit, building or tower on the board. A plain record: other records refer to it by `Id`.
struct Entity {
    int Id = 0;
    int Owner = 0;
    EntityKind Kind = EntityKind::Unit;
    int Card = -1;                    // -1 for towers
    const UnitStats* Stats = nullptr; // shared with the card table, never written
    int X = 0;
    int Y = 0;
    int Hp = 0; // may go to 0 or below before the death is processed
    int MaxHp = 0;
    int Lane = 0;
    int DeployTicks = 0;
    int TargetId = 0; // 0 for none
    bool Attacking = false;
    int AttackClock = 0; // hundredths of a tick
    int HitCount = 0;
    int MoveCarry = 0;
    int SlowTicks = 0;
    int SlowPercent = 0;
    int StunTicks = 0;
    int FreezeTicks = 0;
    int HeldTicks = 0;
    int JumpTicks = 0;
    int JumpTotal = 0;
    int JumpFromX = 0;
    int JumpFromY = 0;
    int JumpToX = 0;
    int JumpToY = 0;
    bool JumpIsPounce = false;
    bool PounceReady = true;
    int WrappedId = 0;
    int LifeTicks = 0;
    int DecayCarry = 0;
    int SpawnTimer = 0;
    bool Awake = true; // false only for a captain hall that has not woken
    bool Spent = false;
    bool Dead = false;

    bool Alive() const { return Hp > 0; }
    bool IsTower() const { return Kind == EntityKind::GuardTower || Kind == EntityKind::CaptainTower; }
    bool IsBuilding() const { return Kind != EntityKind::Unit; }
    Sim::Layer Layer() const { return Kind == EntityKind::Unit ? Stats->Layer : Sim::Layer::Ground; }
    bool Jumping() const { return JumpTicks > 0; }
    bool InCanalJump() const { return JumpTicks > 0 && !JumpIsPounce; }

    Entity Clone() const { return *this; }
};

} // namespace Quildor::Sim
