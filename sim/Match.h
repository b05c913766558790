#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sim/CollisionBody.h"
#include "sim/EndReason.h"
#include "sim/Entity.h"
#include "sim/EventKind.h"
#include "sim/PendingSpell.h"
#include "sim/PlayInput.h"
#include "sim/PlayerState.h"
#include "sim/Projectile.h"
#include "sim/Rng.h"
#include "sim/SimEvent.h"
#include "sim/StepLookup.h"
#include "sim/Targets.h"
#include "sim/TimePhase.h"

namespace Quildor::Sim {

struct MatchRules;

// The whole state of one battle. The presentation reads the public fields and never writes them;
// every change goes through Step. Records refer to each other by id only, so a copy is a deep copy.
class Match {
public:
    static constexpr int TicksPerSecond = 20;
    static constexpr int DoubleFrom = 1800;
    static constexpr int RegularTicks = 3600;
    static constexpr int OvertimeTicks = 2400;
    static constexpr int TripleFrom = 4800;
    static constexpr int EndTicks = 6000;
    static constexpr int StartEnergy = 5000;
    static constexpr int MaxEnergy = 10000;
    static constexpr int TicksPerEnergy = 50;
    static constexpr int HeavyMass = 15;
    static constexpr int CanalJumpTicks = 16;
    static constexpr int PounceTicks = 8;

    // A new match: both decks shuffled with the seeded generator (seat 0 first), towers placed.
    // std::invalid_argument "A deck has exactly 8 cards" or "Card <i> cannot be in a deck".
    Match(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1);

    int Tick = 0;
    TimePhase Phase = TimePhase::Regular;
    bool Ended = false;
    int Winner = -1; // -1 until the end, and for a draw
    Sim::EndReason EndReason = Sim::EndReason::CaptainDestroyed;
    std::array<PlayerState, 2> Players{};
    std::vector<Entity> Entities;        // creation order; the dead stay until the end of their tick
    std::vector<Projectile> Projectiles; // creation order
    std::vector<PendingSpell> Spells;    // cast order
    Sim::Rng Rng;
    int NextId = 1; // one counter for entities, projectiles and pending spells

    std::uint32_t Seed() const { return seed; }
    // The events of the last Step; the same list is cleared and refilled by every Step.
    const std::vector<SimEvent>& Events() const { return events; }

    // An independent deep copy with an empty event list; it hashes equal to this match.
    Match Clone() const;
    // The same copy made into `into`, whatever match it held, reusing its storage: a look-ahead
    // that copies and steps again and again allocates nothing once its lists have grown.
    void CloneInto(Match& into) const;
    // The state hash that the phones and the match server compare.
    std::uint64_t Hash() const;

    // The first entity with this id, dead or alive, while it is in the list; nullptr for id <= 0 or
    // when absent. The pointer is valid until the entity list next changes.
    Entity* Get(int id);
    const Entity* Get(int id) const;
    const Entity* Captain(int owner) const;
    const Entity* Guard(int owner, int lane) const;
    Entity* Captain(int owner);
    Entity* Guard(int owner, int lane);
    // Whether `owner` may place in the enemy pocket of `lane`: the other seat's guard tower there is gone.
    bool PocketOpen(int owner, int lane) const;

    // One tick of the rules; returns Events(). `inputs` are the plays due in this tick.
    const std::vector<SimEvent>& Step(std::span<const PlayInput> inputs = {});
    // Why the play is not legal now, or nothing when it is.
    std::optional<std::string_view> CheckPlay(const PlayInput& input) const;
    // How fast energy refills in the current tick: 1, 2 from DoubleFrom, 3 from TripleFrom.
    int EnergyRate() const;
    // Offset of unit i of a group of n, seen from seat 0 (positive oy is forward for seat 0).
    static void Formation(int n, int i, int& ox, int& oy);
    // Creates one unit or building of the card, clamped onto the board, and reports it. The
    // reference lasts until the entity list next changes. std::invalid_argument for an index
    // outside the table or a spell.
    Entity& Spawn(int cardIndex, int owner, int x, int y, int deployTicks);
    // Whether an attacker with this mask can hit t.
    static bool Hits(Targets mask, const Entity& t);
    // Whether e may take t as its target now: alive, an enemy, in e's mask, and not a melee
    // attacker against a unit in a canal jump.
    static bool CanTarget(const Entity& e, const Entity* t);
    // Whether t is within e's attack reach, edge to edge.
    static bool InRange(const Entity& e, const Entity& t);

private:
    explicit Match(std::uint32_t seed); // an empty shell for Clone

    void Emit(EventKind kind, int a, int b, int value = 0, int x = 0, int y = 0);
    void AddSide(int owner, std::span<const int> deck);
    int AddTower(int owner, EntityKind kind, int x, int y);

    std::uint32_t seed = 0;
    std::vector<SimEvent> events;
    // Scratch room of the collision pass (its bodies by layer), kept from step to step so that
    // stepping does not allocate.
    std::vector<CollisionBody> groundBodies;
    std::vector<CollisionBody> airBodies;
    StepLookup lookup;

    // The tick loop's helpers work on the match's private state.
    friend struct MatchRules;
};

} // namespace Quildor::Sim
