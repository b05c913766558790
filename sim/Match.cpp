/*
 * Sets up a battle, copies it, hashes it and finds its entities by id. The public constructor
 * seeds the generator, then AddSide shuffles and deals each deck and places that seat's towers, so
 * draws and ids come in a fixed order. Records name each other by id, so copies need no pointers
 * redirected, and Captain, Guard and PocketOpen all resolve ids through Get.
 */
#include "sim/Match.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/StateHash.h"

namespace Quildor::Sim {

namespace {

// Room for a busy match, so that stepping rarely grows the lists.
constexpr std::size_t EntityRoom = 64;
constexpr std::size_t ProjectileRoom = 32;
constexpr std::size_t SpellRoom = 8;
constexpr std::size_t EventRoom = 64;
// Headroom a clone keeps beyond what it copies.
constexpr std::size_t CloneSlack = 16;

// For a fresh `to` only: an empty `from` returns early and would leave old items in place.
// Reserving before the assign makes one allocation cover both the copy and the slack.
template <class T>
void CopyList(std::vector<T>& to, const std::vector<T>& from) {
    if (from.empty()) return;
    to.reserve(from.size() + CloneSlack);
    to.assign(from.begin(), from.end());
}

} // namespace

Match::Match(std::uint32_t seed) : seed(seed) {}

Match::Match(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1)
    : Rng(seed), seed(seed) {
    Entities.reserve(EntityRoom);
    Projectiles.reserve(ProjectileRoom);
    Spells.reserve(SpellRoom);
    events.reserve(EventRoom);
    // Seat 0 goes first because both seats draw from one generator and one id counter: its towers
    // get ids 1 to 3, seat 1's get 4 to 6. Swapping the calls would change both shuffles.
    AddSide(0, deck0);
    AddSide(1, deck1);
}

void Match::AddSide(int owner, std::span<const int> deck) {
    if (deck.size() != 8) throw std::invalid_argument("A deck has exactly 8 cards");
    PlayerState& p = Players[static_cast<std::size_t>(owner)];
    p.Energy = StartEnergy;
    p.EnergyCarry = 0;
    p.Crowns = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const int card = deck[i];
        // The range test stands first so that the card table is asked only for a valid index.
        if (card < 0 || card >= Cards::Count || Cards::Get(card).Hidden)
            throw std::invalid_argument("Card " + std::to_string(card) + " cannot be in a deck");
        p.Deck[i] = card;
    }
    // The shuffle works on a copy, so Deck keeps the order the caller gave.
    std::array<int, 8> order = p.Deck;
    // Fisher-Yates from the top: position j swaps with a k from 0 to j, starting with 7, and
    // position 0 needs no draw. Changing the loop's direction or bounds would deal other hands
    // from the same seed.
    for (int j = 7; j >= 1; --j) {
        const int k = Rng.Below(j + 1);
        std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(k)]);
    }
    // The first four shuffled cards form the hand, the last four the queue.
    for (std::size_t i = 0; i < 4; ++i) {
        p.Hand[i] = order[i];
        p.Queue[i] = order[i + 4];
    }
    const int y = Arena::MirrorY(owner, Arena::CaptainY);
    p.CaptainId = AddTower(owner, EntityKind::CaptainTower, Arena::CaptainX, y);
    // AddTower has just appended the captain, so back() is the captain only until the guards are
    // added.
    Entities.back().Awake = false;
    for (std::size_t lane = 0; lane < 2; ++lane)
        p.GuardIds[lane] = AddTower(owner, EntityKind::GuardTower, Arena::GuardX[lane],
                                    Arena::MirrorY(owner, Arena::GuardY));
}

int Match::AddTower(int owner, EntityKind kind, int x, int y) {
    Entity e;
    e.Id = NextId++;
    e.Owner = owner;
    e.Kind = kind;
    // Points into the card table instead of copying, so copied entities share the same stats.
    e.Stats = kind == EntityKind::CaptainTower ? &Cards::CaptainTower() : &Cards::GuardTower();
    e.X = x;
    e.Y = y;
    e.Hp = e.MaxHp = e.Stats->Hp;
    e.Lane = Arena::LaneOf(x);
    Entities.push_back(e);
    return e.Id;
}

Match Match::Clone() const {
    Match m(seed);
    m.Tick = Tick;
    m.Phase = Phase;
    m.Ended = Ended;
    m.Winner = Winner;
    m.EndReason = EndReason;
    m.NextId = NextId;
    // The copy carries on from the same generator state, so equal inputs give both matches the
    // same later draws.
    m.Rng = Rng.Clone();
    m.Players[0] = Players[0].Clone();
    m.Players[1] = Players[1].Clone();
    CopyList(m.Entities, Entities);
    CopyList(m.Projectiles, Projectiles);
    CopyList(m.Spells, Spells);
    return m;
}

void Match::CloneInto(Match& into) const {
    // Assigning a vector from its own range is undefined, and the clear at the end would drop this
    // match's events.
    if (&into == this) return;
    into.seed = seed;
    into.Tick = Tick;
    into.Phase = Phase;
    into.Ended = Ended;
    into.Winner = Winner;
    into.EndReason = EndReason;
    into.NextId = NextId;
    into.Rng = Rng.Clone();
    into.Players[0] = Players[0].Clone();
    into.Players[1] = Players[1].Clone();
    // Unlike CopyList, assign also handles an empty source, emptying whatever the target held
    // before.
    into.Entities.assign(Entities.begin(), Entities.end());
    into.Projectiles.assign(Projectiles.begin(), Projectiles.end());
    into.Spells.assign(Spells.begin(), Spells.end());
    into.events.clear();
}

// The field order below is what the match server hashes too: it must not change.
std::uint64_t Match::Hash() const {
    StateHash h = StateHash::Start();
    h.Add(Tick);
    h.Add(Phase);
    h.Add(Ended);
    h.Add(Winner);
    h.Add(EndReason);
    h.Add(Rng.State);
    h.Add(NextId);
    // Deck and the tower ids are not hashed, only what changes hands in play: energy, hand, queue
    // and crowns.
    for (const PlayerState& p : Players) {
        h.Add(p.Energy);
        h.Add(p.EnergyCarry);
        for (int card : p.Hand) h.Add(card);
        for (int card : p.Queue) h.Add(card);
        h.Add(p.Crowns);
    }
    // Each list's size goes in ahead of its items, so the boundary between lists is part of the
    // hash.
    h.Add(static_cast<int>(Entities.size()));
    // JumpFromX, JumpFromY and Dead are left out; entities that differ only there hash the same.
    for (const Entity& e : Entities) {
        h.Add(e.Id);
        h.Add(e.Owner);
        h.Add(e.Kind);
        h.Add(e.Card);
        h.Add(e.X);
        h.Add(e.Y);
        h.Add(e.Hp);
        h.Add(e.MaxHp);
        h.Add(e.Lane);
        h.Add(e.DeployTicks);
        h.Add(e.TargetId);
        h.Add(e.Attacking);
        h.Add(e.AttackClock);
        h.Add(e.HitCount);
        h.Add(e.MoveCarry);
        h.Add(e.SlowTicks);
        h.Add(e.SlowPercent);
        h.Add(e.StunTicks);
        h.Add(e.FreezeTicks);
        h.Add(e.HeldTicks);
        h.Add(e.JumpTicks);
        h.Add(e.JumpTotal);
        h.Add(e.JumpToX);
        h.Add(e.JumpToY);
        h.Add(e.JumpIsPounce);
        h.Add(e.PounceReady);
        h.Add(e.WrappedId);
        h.Add(e.LifeTicks);
        h.Add(e.DecayCarry);
        h.Add(e.SpawnTimer);
        h.Add(e.Awake);
        h.Add(e.Spent);
    }
    h.Add(static_cast<int>(Projectiles.size()));
    for (const Projectile& p : Projectiles) {
        h.Add(p.Id);
        h.Add(p.Owner);
        h.Add(p.SourceId);
        h.Add(p.SourceCard);
        h.Add(p.X);
        h.Add(p.Y);
        h.Add(p.TargetId);
        h.Add(p.TargetX);
        h.Add(p.TargetY);
        h.Add(p.Speed);
        h.Add(p.Damage);
        h.Add(p.AreaRadius);
        h.Add(p.Hits);
        h.Add(p.TowerPercent);
        h.Add(p.SlowPercent);
        h.Add(p.SlowTicks);
        h.Add(p.FreezeTicks);
        h.Add(p.Push);
        h.Add(p.StunTicks);
        h.Add(p.IsSpell);
    }
    h.Add(static_cast<int>(Spells.size()));
    for (const PendingSpell& s : Spells) {
        h.Add(s.Id);
        h.Add(s.Owner);
        h.Add(s.Card);
        h.Add(s.X);
        h.Add(s.Y);
        h.Add(s.TicksLeft);
    }
    return h.Value;
}

const Entity* Match::Get(int id) const {
    if (id <= 0) return nullptr;
    if (lookup.IdsAscending) {
        // Ids rise by at least one from 1 or more, so id can only stand among the first id
        // entities. The towers, the commonest targets, come first: a short walk finds them, and
        // halving finds the rest.
        const std::size_t end = std::min(Entities.size(), static_cast<std::size_t>(id));
        const std::size_t walk = std::min<std::size_t>(end, 8);
        for (std::size_t i = 0; i < walk; ++i) {
            const Entity& e = Entities[i];
            // With rising ids, the first entity at or above id settles it: either it is the one or
            // id is absent.
            if (e.Id >= id) return e.Id == id ? &e : nullptr;
        }
        const auto last = Entities.begin() + static_cast<std::ptrdiff_t>(end);
        // For id 20 among 30 entities, end is 20 and walk is 8, so only indices 8 to 19 are
        // searched.
        const auto it = std::lower_bound(Entities.begin() + static_cast<std::ptrdiff_t>(walk), last, id,
                                         [](const Entity& e, int v) { return e.Id < v; });
        return it != last && it->Id == id ? &*it : nullptr;
    }
    // Without the promise of rising ids, a plain scan from the front gives the first match.
    for (const Entity& e : Entities)
        if (e.Id == id) return &e;
    return nullptr;
}

Entity* Match::Get(int id) {
    // as_const selects the const overload, without which this would call itself forever; casting
    // const away is valid because this match is not const.
    return const_cast<Entity*>(std::as_const(*this).Get(id));
}

const Entity* Match::Captain(int owner) const {
    return Get(Players[static_cast<std::size_t>(owner)].CaptainId);
}

const Entity* Match::Guard(int owner, int lane) const {
    return Get(Players[static_cast<std::size_t>(owner)].GuardIds[static_cast<std::size_t>(lane)]);
}

Entity* Match::Captain(int owner) {
    return Get(Players[static_cast<std::size_t>(owner)].CaptainId);
}

Entity* Match::Guard(int owner, int lane) {
    return Get(Players[static_cast<std::size_t>(owner)].GuardIds[static_cast<std::size_t>(lane)]);
}

bool Match::PocketOpen(int owner, int lane) const {
    // A guard at 0 Hp still counts as standing while it is in the list, so the pocket opens only
    // once it is removed.
    return Guard(1 - owner, lane) == nullptr;
}

void Match::Emit(EventKind kind, int a, int b, int value, int x, int y) {
    // Stamps the event with the current Tick, so callers must emit before the tick counter moves
    // on.
    events.push_back(SimEvent{kind, Tick, a, b, value, x, y});
}

} // namespace Quildor::Sim
