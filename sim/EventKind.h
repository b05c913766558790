#pragma once

#include <cstdint>
#include <string>

namespace Quildor::Sim {

// One kind of thing that happens in a tick; see SimEvent for what each carries.
enum class EventKind : std::int32_t {
    CardPlayed = 0,
    Spawned = 1,
    AttackStarted = 2,
    Damaged = 3,
    Shot = 4,
    Impact = 5,
    StatusApplied = 6,
    Pushed = 7,
    Jumped = 8,
    Died = 9,
    TowerDestroyed = 10,
    CaptainAwake = 11,
    SpellLanded = 12,
    PhaseChanged = 13,
    MatchEnded = 14,
};

// The kind's name as written in event texts ("CardPlayed"); a number outside the list gives its digits.
std::string EventKindName(EventKind kind);

} // namespace Quildor::Sim
