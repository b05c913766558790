/*
 * Runs the per-tick work on entities and the match clock, reaching targeting and attacks through
 * Think. UpdateEntity counts down one entity's timers, then lets a building decay and spawn, a
 * jump advance or the entity think. ProcessDeaths settles whatever has no hit points left, and
 * OnDeath turns fallen towers into crowns, which may finish the match through End. Spawn is where
 * this code appends to the entity list, so it also updates the lookups, and no reference into
 * m.Entities may be used across a call to it.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <span>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/IntMath.h"
#include "sim/MatchRules.h"
#include "sim/Status.h"

namespace Quildor::Sim {

namespace {

// Milli-tiles from the group's centre, X across the board and Y along it.
struct Offset {
    int X;
    int Y;
};

constexpr std::array<Offset, 1> Group1{{{0, 0}}};
constexpr std::array<Offset, 2> Group2{{{-350, 0}, {350, 0}}};
constexpr std::array<Offset, 3> Group3{{{0, 350}, {-350, -250}, {350, -250}}};
constexpr std::array<Offset, 4> Group4{{{-350, 350}, {350, 350}, {-350, -350}, {350, -350}}};
constexpr std::array<Offset, 5> Group5{{{-500, 300}, {500, 300}, {0, 0}, {-500, -300}, {500, -300}}};
constexpr std::array<Offset, 6> Group6{
    {{-500, 300}, {0, 300}, {500, 300}, {-500, -300}, {0, -300}, {500, -300}}};
constexpr std::array<Offset, 8> Group8{
    {{-750, 300}, {-250, 300}, {250, 300}, {750, 300}, {-750, -300}, {-250, -300}, {250, -300}, {750, -300}}};

// Group offsets seen from seat 0, by group size; a group of seven (or any size without a row here)
// stands in a line.
constexpr std::array<std::span<const Offset>, 8> Formations{Group1, Group2, Group3, Group4,
                                                            Group5, Group6, {},     Group8};

} // namespace

void MatchRules::Formation(int n, int i, int& ox, int& oy) {
    if (n >= 1 && n <= 8) {
        const auto row = Formations[static_cast<std::size_t>(n - 1)];
        if (!row.empty() && i >= 0 && i < static_cast<int>(row.size())) {
            ox = row[static_cast<std::size_t>(i)].X;
            oy = row[static_cast<std::size_t>(i)].Y;
            return;
        }
    }
    // A line with steps of 400: a group of seven runs from -1200 to 1200. The halving drops the
    // fraction, so ten would run from -1600 to 2000, off centre.
    ox = (i - (n - 1) / 2) * 400;
    oy = 0;
}

// Timers drop before they are tested, so a stun standing at 1 on entry no longer blocks this
// update. Stun, freeze, hold and slow also run down during deployment.
void MatchRules::UpdateEntity(Match& m, std::size_t index) {
    Entity* e = &m.Entities[index];
    if (e->StunTicks > 0) e->StunTicks -= 1;
    if (e->FreezeTicks > 0) e->FreezeTicks -= 1;
    if (e->HeldTicks > 0) e->HeldTicks -= 1;
    if (e->SlowTicks > 0) {
        e->SlowTicks -= 1;
        if (e->SlowTicks == 0) e->SlowPercent = 0;
    }
    // The update that counts the last deploy tick still returns: from 4, four updates are skipped
    // and the fifth acts.
    if (e->DeployTicks > 0) {
        e->DeployTicks -= 1;
        return;
    }
    if (e->IsBuilding()) {
        if (!UpdateBuilding(m, index)) return;
        e = &m.Entities[index]; // a spawn may have moved the list
    }
    // A jump goes on under stun or freeze, which hold back only Think.
    if (e->JumpTicks > 0) {
        AdvanceJump(m, *e);
        return;
    }
    if (e->StunTicks <= 0 && e->FreezeTicks <= 0 && e->Awake && e->Stats->Targets != Targets::None)
        Think(m, *e);
}

bool MatchRules::UpdateBuilding(Match& m, std::size_t index) {
    Entity& e = m.Entities[index];
    const UnitStats& s = *e.Stats;
    if (s.Lifetime > 0) {
        // Hit points decay by MaxHp over the lifetime, the remainder carried from tick to tick.
        const int carry = e.DecayCarry + e.MaxHp;
        // MaxHp 1000 over a lifetime of 300 takes 3, 3, then 4, with carries of 100, 200 and 0.
        // Without the carry it would take 3 each tick and leave 100 at the end.
        e.Hp -= carry / s.Lifetime;
        e.DecayCarry = carry % s.Lifetime;
        e.LifeTicks -= 1;
        if (e.LifeTicks <= 0) {
            // Removal is left to ProcessDeaths, since erasing here would shift the indices of the
            // running loop and the lookups.
            e.Hp = 0;
            return false;
        }
        if (e.Hp <= 0) return false;
    }
    if (s.SpawnsIndex < 0) return true;
    // Spawn loads the timer with the full period, so a SpawnEvery of 100 brings the first group on
    // the 100th update after deployment.
    e.SpawnTimer -= 1;
    if (e.SpawnTimer >= 1) return true;
    e.SpawnTimer = s.SpawnEvery;
    // Copied out because Spawn may reallocate the list and leave `e` dangling; `s` stays usable,
    // as the stats live outside the list.
    const int card = s.SpawnsIndex;
    const int owner = e.Owner;
    const int x = e.X;
    const int f = Arena::Forward(owner);
    const int y = e.Y + f * (s.Radius + 400);
    for (int i = 0; i < s.SpawnCount; ++i) {
        int ox = 0;
        int oy = 0;
        Formation(s.SpawnCount, i, ox, oy);
        Spawn(m, card, owner, x + ox, y + f * oy, 4);
    }
    return true;
}

void MatchRules::SpawnGroup(Match& m, int card, int owner, int x, int y, int deployTicks) {
    const int n = Cards::Get(card).Count;
    for (int i = 0; i < n; ++i) {
        int ox = 0;
        int oy = 0;
        Formation(n, i, ox, oy);
        // Seat 1 gets the formation flipped along Y only; X offsets are the same for both seats.
        Spawn(m, card, owner, x + ox, owner == 0 ? y + oy : y - oy, deployTicks);
    }
}

// The card must carry Unit stats, which the entity points to rather than copies. The returned
// reference lasts only until the list next grows or is erased from.
Entity& MatchRules::Spawn(Match& m, int card, int owner, int x, int y, int deployTicks) {
    const CardDef& def = Cards::Get(card);
    Entity e;
    e.Card = card;
    e.Id = m.NextId++;
    e.Owner = owner;
    e.Stats = &*def.Unit;
    e.Kind = def.Kind == CardKind::Building ? EntityKind::Building : EntityKind::Unit;
    e.DeployTicks = deployTicks;
    const int r = e.Stats->Radius;
    // Keeps the whole body on the board; the lane below is then taken from the clamped X, not the
    // requested one.
    e.X = IntMath::Clamp(x, r, Arena::Width - r);
    e.Y = IntMath::Clamp(y, r, Arena::Height - r);
    e.Hp = e.MaxHp = e.Stats->Hp;
    e.LifeTicks = e.Stats->Lifetime;
    e.SpawnTimer = e.Stats->SpawnEvery;
    e.Lane = Arena::LaneOf(e.X);
    StepLookup& l = m.lookup;
    // Compared before the append, while back() is still the previous entity. One id out of order
    // clears the flag, as a search by halving needs strictly rising ids.
    if (l.IdsAscending && (e.Id < 1 || (!m.Entities.empty() && m.Entities.back().Id >= e.Id)))
        l.IdsAscending = false;
    m.Entities.push_back(e);
    // Both lookups take the index of the entity just appended, so they must follow push_back.
    if (l.Lists) Enlist(m, m.Entities.size() - 1);
    if (l.Grid) l.Targets.Add(m.Entities, m.Entities.size() - 1);
    Emit(m, EventKind::Spawned, e.Id, card);
    return m.Entities.back();
}

void MatchRules::ProcessDeaths(Match& m) {
    // A death blast can kill something the scan has passed, and a split adds entities at the end,
    // so scan again until a scan finds no new death.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < m.Entities.size(); ++i) {
            Entity& e = m.Entities[i];
            if (e.Hp > 0 || e.Dead) continue;
            // Marked before OnDeath so that later scans do not handle it twice. `e` must not be
            // used after that call, as a split may have moved the list.
            e.Dead = true;
            OnDeath(m, i);
            again = true;
        }
    }
    m.lookup.Lists = false; // the indices shift
    std::erase_if(m.Entities, [](const Entity& e) { return e.Dead; });
}

void MatchRules::OnDeath(Match& m, std::size_t index) {
    Entity& e = m.Entities[index];
    Emit(m, EventKind::Died, e.Id, e.Card, 0, e.X, e.Y);
    const int owner = e.Owner;
    const int other = 1 - owner;
    PlayerState& winnerSide = m.Players[static_cast<std::size_t>(other)];
    switch (e.Kind) {
        case EntityKind::CaptainTower:
            // Set, not added: a fallen hall gives 3 whatever guard towers fell before.
            winnerSide.Crowns = 3;
            Emit(m, EventKind::TowerDestroyed, e.Id, owner, 3);
            // When both halls fall in one tick the first handled decides; the second changes nothing.
            if (m.Players[static_cast<std::size_t>(owner)].Crowns <= 2)
                End(m, other, EndReason::CaptainDestroyed);
            return;
        case EntityKind::GuardTower:
            winnerSide.Crowns += 1;
            Emit(m, EventKind::TowerDestroyed, e.Id, owner, winnerSide.Crowns);
            Wake(m, m.Captain(owner));
            // Overtime starts only on equal crowns, so the first guard tower handled after that
            // makes them differ and ends the match.
            if (m.Phase == TimePhase::Overtime || m.Phase == TimePhase::TripleEnergy)
                EndIfCrownsDiffer(m, EndReason::OvertimeTower);
            return;
        case EntityKind::Unit:
        case EntityKind::Building:
            break;
    }
    // A spent entity has still reported Died, but leaves no blast and no split.
    if (e.Spent) return;
    const UnitStats& s = *e.Stats;
    const int x = e.X;
    const int y = e.Y;
    if (s.DeathDamage > 0)
        AreaHit(m, owner, e.Id, x, y, s.DeathRadius, Targets::GroundAndAir, s.DeathDamage, 100, Effects::None,
                x, y);
    if (s.SplitIntoIndex >= 0) {
        const int card = s.SplitIntoIndex;
        for (int i = 0; i < s.SplitCount; ++i) {
            int ox = 0;
            int oy = 0;
            Formation(s.SplitCount, i, ox, oy);
            Spawn(m, card, owner, x + ox, owner == 0 ? y + oy : y - oy, 4);
        }
    }
}

// Phase changes are matched by equality, so this must run for each tick value; a skipped tick
// would skip its phase.
void MatchRules::UpdateClock(Match& m) {
    if (m.Ended) return;
    if (m.Tick == Match::DoubleFrom) {
        m.Phase = TimePhase::DoubleEnergy;
        Emit(m, EventKind::PhaseChanged, 0, 0, static_cast<int>(TimePhase::DoubleEnergy));
    } else if (m.Tick == Match::RegularTicks) {
        const int c0 = m.Players[0].Crowns;
        const int c1 = m.Players[1].Crowns;
        if (c0 == c1) {
            m.Phase = TimePhase::Overtime;
            Emit(m, EventKind::PhaseChanged, 0, 0, static_cast<int>(TimePhase::Overtime));
        } else {
            End(m, c0 > c1 ? 0 : 1, EndReason::MoreCrowns);
        }
    } else if (m.Tick == Match::TripleFrom) {
        m.Phase = TimePhase::TripleEnergy;
        Emit(m, EventKind::PhaseChanged, 0, 0, static_cast<int>(TimePhase::TripleEnergy));
    }
    if (m.Tick >= Match::EndTicks && !m.Ended) Tiebreak(m);
}

// The first call decides and later ones do nothing, so its winner and reason stand. A winner of -1
// means a draw.
void MatchRules::End(Match& m, int winner, EndReason reason) {
    if (m.Ended) return;
    m.Ended = true;
    m.Winner = winner;
    m.EndReason = reason;
    m.Phase = TimePhase::Ended;
    Emit(m, EventKind::MatchEnded, winner, 0, static_cast<int>(reason));
}

void MatchRules::EndIfCrownsDiffer(Match& m, EndReason reason) {
    const int c0 = m.Players[0].Crowns;
    const int c1 = m.Players[1].Crowns;
    if (c0 != c1) End(m, c0 > c1 ? 0 : 1, reason);
}

// The seat whose weakest standing tower has fewer hit points loses: 900 for seat 0 against 1200
// gives seat 1 the win.
void MatchRules::Tiebreak(Match& m) {
    const int a = WeakestTower(m, 0);
    const int b = WeakestTower(m, 1);
    if (a == b)
        End(m, -1, EndReason::Draw);
    else
        End(m, a < b ? 1 : 0, EndReason::Tiebreaker);
}

int MatchRules::WeakestTower(const Match& m, int owner) {
    int weakest = INT_MAX;
    for (const Entity& e : m.Entities)
        if (e.Owner == owner && e.IsTower() && e.Hp > 0) weakest = std::min(weakest, e.Hp);
    return weakest;
}

} // namespace Quildor::Sim
