/*
 * Checks how a match is built from a seed and two decks, how its state hash is formed, how copies
 * of it behave and how its entities are looked up. The hash is the main tool: two matches count as
 * equal when their hashes agree, so the hash itself is first held to a second, field-by-field
 * version of its format. Hand-built states supply values that a fresh match lacks, while the
 * stepping tests run a copy beside its source to catch state that the hash alone would not show.
 * Fields outside the hash are compared directly.
 */
#include "sim/Match.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/StateHash.h"
#include "tests/support/ThrowsInvalidArgument.h"

namespace Quildor::Sim {
namespace {

// The first two level-0 bot decks.
const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};

std::string Hex(std::uint64_t v) {
    // Sixteen hex digits plus the terminating zero. The zero-padded width keeps leading zeros, so
    // the text has a fixed length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Pins one seed's results as literals. A change to the generator, the shuffle, the starting state
// or the hash format shows up here even if the code remains consistent with itself.
TEST(MatchConstruction, ReferenceSeed) {
    const Match m(12345, Deck0, Deck1);
    // Hand and queue together hold each deck card once: 4, 20, 1, 2 here and 3, 17, 0, 6 below
    // make up Deck0.
    EXPECT_EQ(m.Players[0].Hand, (std::array<int, 4>{4, 20, 1, 2}));
    EXPECT_EQ(m.Players[1].Hand, (std::array<int, 4>{3, 18, 21, 20}));
    EXPECT_EQ(m.Players[0].Queue, (std::array<int, 4>{3, 17, 0, 6}));
    EXPECT_EQ(m.Players[1].Queue, (std::array<int, 4>{5, 9, 2, 11}));
    EXPECT_EQ(m.Rng.State, 4167097247u);
    EXPECT_EQ(Hex(m.Hash()), "2c67940eaa67de50");
    // The seed is kept apart from the generator, whose state has already moved on to 4167097247 by
    // now.
    EXPECT_EQ(m.Seed(), 12345u);
    // The deck keeps the order it was given in.
    EXPECT_EQ(std::vector<int>(m.Players[0].Deck.begin(), m.Players[0].Deck.end()), Deck0);
    EXPECT_EQ(std::vector<int>(m.Players[1].Deck.begin(), m.Players[1].Deck.end()), Deck1);
}

// Repeats the deal independently of the constructor. Both seats draw from the same generator, so
// seat 1's order depends on the draws already made for seat 0; swapping the seats or giving each
// its own generator would change the hands.
TEST(MatchConstruction, ShufflesSeatZeroThenSeatOneFromOneGenerator) {
    const std::uint32_t seed = 777;
    Rng rng(seed);
    std::array<int, 4> hands[2], queues[2];
    const std::vector<int>* decks[2] = {&Deck0, &Deck1};
    for (int seat = 0; seat < 2; ++seat) {
        std::vector<int> order = *decks[seat];
        // A shuffle from the back: position j swaps with a drawn position from 0 to j, possibly
        // itself. Going from 7 down to 1 takes seven draws for each deck, and position 0 needs
        // none.
        for (int j = 7; j >= 1; --j)
            std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(rng.Below(j + 1))]);
        // The first four shuffled cards become the hand and the last four the queue, both in
        // shuffled order.
        for (std::size_t i = 0; i < 4; ++i) {
            hands[seat][i] = order[i];
            queues[seat][i] = order[i + 4];
        }
    }
    const Match m(seed, Deck0, Deck1);
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_EQ(m.Players[static_cast<std::size_t>(seat)].Hand, hands[seat]) << "seat " << seat;
        EXPECT_EQ(m.Players[static_cast<std::size_t>(seat)].Queue, queues[seat]) << "seat " << seat;
    }
    EXPECT_EQ(m.Rng.State, rng.State); // fourteen draws, no more
}

TEST(MatchConstruction, TowersAndSides) {
    const Match m(1, Deck0, Deck1);
    struct Tower {
        int id, owner;
        EntityKind kind;
        int x, y, hp, lane;
        bool awake;
    };
    // Rows stand in list order, which is also id order. Seat 1's towers mirror seat 0's along y on
    // a length of 32000: 6500 becomes 25500, and 3000 becomes 29000. Only the captain towers start
    // asleep.
    const Tower towers[] = {
        {1, 0, EntityKind::CaptainTower, 9000, 3000, 4800, 1, false},
        {2, 0, EntityKind::GuardTower, 3500, 6500, 2400, 0, true},
        {3, 0, EntityKind::GuardTower, 14500, 6500, 2400, 1, true},
        {4, 1, EntityKind::CaptainTower, 9000, 29000, 4800, 1, false},
        {5, 1, EntityKind::GuardTower, 3500, 25500, 2400, 0, true},
        {6, 1, EntityKind::GuardTower, 14500, 25500, 2400, 1, true},
    };
    // Stops the test on a wrong count, because the loop below indexes six entities.
    ASSERT_EQ(m.Entities.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const Entity& e = m.Entities[i];
        const Tower& t = towers[i];
        EXPECT_EQ(e.Id, t.id);
        EXPECT_EQ(e.Owner, t.owner);
        EXPECT_EQ(e.Kind, t.kind);
        EXPECT_EQ(e.Card, -1);
        EXPECT_EQ(e.X, t.x);
        EXPECT_EQ(e.Y, t.y);
        EXPECT_EQ(e.Hp, t.hp);
        EXPECT_EQ(e.MaxHp, t.hp);
        EXPECT_EQ(e.Lane, t.lane);
        EXPECT_EQ(e.Awake, t.awake);
        // Compares addresses, not contents: the entity has to point at the shared stats that Cards
        // hands out, not at a copy.
        EXPECT_EQ(e.Stats,
                  t.kind == EntityKind::CaptainTower ? &Cards::CaptainTower() : &Cards::GuardTower());
        EXPECT_TRUE(e.PounceReady);
        EXPECT_FALSE(e.Dead);
        EXPECT_TRUE(e.IsTower());
        EXPECT_EQ(e.Layer(), Layer::Ground);
    }
    // The towers took ids 1 to 6, so the next entity gets 7.
    EXPECT_EQ(m.NextId, 7);
    EXPECT_EQ(m.Tick, 0);
    EXPECT_EQ(m.Phase, TimePhase::Regular);
    EXPECT_FALSE(m.Ended);
    EXPECT_EQ(m.Winner, -1);
    EXPECT_TRUE(m.Projectiles.empty());
    EXPECT_TRUE(m.Spells.empty());
    EXPECT_TRUE(m.Events().empty());
    for (int seat = 0; seat < 2; ++seat) {
        const PlayerState& p = m.Players[static_cast<std::size_t>(seat)];
        EXPECT_EQ(p.Energy, 5000);
        EXPECT_EQ(p.EnergyCarry, 0);
        EXPECT_EQ(p.Crowns, 0);
        // Each seat owns three consecutive ids, captain first: seat 1 has captain 4 and guards 5
        // and 6.
        EXPECT_EQ(p.CaptainId, seat * 3 + 1);
        EXPECT_EQ(p.GuardIds, (std::array<int, 2>{seat * 3 + 2, seat * 3 + 3}));
        EXPECT_EQ(m.Captain(seat)->Id, p.CaptainId);
        EXPECT_EQ(m.Guard(seat, 0)->Id, p.GuardIds[0]);
        EXPECT_EQ(m.Guard(seat, 1)->Id, p.GuardIds[1]);
        // The pockets start closed because the other seat's guards are still in the list.
        EXPECT_FALSE(m.PocketOpen(seat, 0));
        EXPECT_FALSE(m.PocketOpen(seat, 1));
    }
}

// The different seed guards against a hash that is constant and would pass the equality check on
// its own.
TEST(MatchConstruction, SameSeedAndDecksSameMatch) {
    const Match a(99, Deck0, Deck1), b(99, Deck0, Deck1), c(100, Deck0, Deck1);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_NE(a.Hash(), c.Hash());
}

// Expects the constructor to throw an invalid-argument error with this message. Construction sits
// inside the lambda so that the throw happens where the helper can catch it.
void ExpectRefused(std::uint32_t seed, const std::vector<int>& deck0, const std::vector<int>& deck1,
                   const std::string& message) {
    EXPECT_TRUE(Testing::ThrowsInvalidArgument([&] { const Match m(seed, deck0, deck1); }, message));
}

TEST(MatchConstruction, RefusesUnusableDecks) {
    const std::vector<int> none;
    struct Case {
        const char* what;
        std::vector<int> deck;
        std::string message;
    };
    // The count is checked before the entries, so an empty deck gets the same message as one of
    // seven or nine. The last row holds three bad entries, 30, 24 and -1, and the message must
    // name the one nearest the front.
    const Case cases[] = {
        {"missing", none, "A deck has exactly 8 cards"},
        {"seven", {0, 1, 3, 4, 17, 6, 20}, "A deck has exactly 8 cards"},
        {"nine", {0, 1, 3, 4, 17, 6, 20, 2, 5}, "A deck has exactly 8 cards"},
        {"index -1", {0, 1, 3, -1, 17, 6, 20, 2}, "Card -1 cannot be in a deck"},
        {"index 25", {0, 1, 3, 4, 17, 6, 20, 25}, "Card 25 cannot be in a deck"},
        {"hidden skull", {24, 1, 3, 4, 17, 6, 20, 2}, "Card 24 cannot be in a deck"},
        {"first bad entry wins", {0, 1, 30, 4, 24, 6, -1, 2}, "Card 30 cannot be in a deck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each bad deck is tried in both seats beside a good one, so neither seat can skip the
        // check.
        ExpectRefused(1, c.deck, Deck1, c.message);
        ExpectRefused(1, Deck0, c.deck, c.message);
    }
    // Seat 0's deck is examined first.
    ExpectRefused(1, {1, 2}, {0, 1, 3, -1, 17, 6, 20, 2}, "A deck has exactly 8 cards");
}

// A match in play with every hashed field given a value of its own, built by hand.
Match BusyMatch() {
    // Starts from a real match so that the six towers, hands, queues and generator state are
    // already in place.
    Match m(4242, Deck0, Deck1);
    m.Tick = 1234;
    m.Phase = TimePhase::DoubleEnergy;
    m.Players[0].Energy = 7321;
    m.Players[0].EnergyCarry = 17;
    m.Players[1].Crowns = 1;
    // Stays above the ids given by hand below, which are 7 and 30 to 32.
    m.NextId = 40;
    // One running counter supplies the numbers, so no two fields filled from it are equal and a
    // hash that mixes up two of them gives a different result. The towers use 101 to 124, the unit
    // 125 to 147, the first projectile 148 to 161 and the pending spell 162 to 164.
    int v = 100;
    for (Entity& e : m.Entities) {
        e.DeployTicks = ++v;
        e.TargetId = ++v;
        e.Attacking = true;
        e.AttackClock = ++v;
        e.HitCount = ++v;
    }
    Entity unit;
    unit.Id = 7;
    unit.Owner = 1;
    unit.Kind = EntityKind::Unit;
    unit.Card = 3;
    unit.Stats = &*Cards::Get(3).Unit;
    // Pointers let one loop fill the plain int fields. Bools, enums and the identifying fields are
    // set by name around it. A new hashed int field belongs in this list as well as in
    // ReferenceHash.
    int* fields[] = {&unit.X,         &unit.Y,           &unit.Hp,        &unit.MaxHp,
                     &unit.Lane,      &unit.DeployTicks, &unit.TargetId,  &unit.AttackClock,
                     &unit.HitCount,  &unit.MoveCarry,   &unit.SlowTicks, &unit.SlowPercent,
                     &unit.StunTicks, &unit.FreezeTicks, &unit.HeldTicks, &unit.JumpTicks,
                     &unit.JumpTotal, &unit.JumpToX,     &unit.JumpToY,   &unit.WrappedId,
                     &unit.LifeTicks, &unit.DecayCarry,  &unit.SpawnTimer};
    for (int* f : fields) *f = ++v;
    unit.JumpIsPounce = true;
    unit.Spent = true;
    m.Entities.push_back(unit);
    Projectile p;
    p.Id = 30;
    p.Owner = 1;
    p.SourceId = 7;
    p.SourceCard = 3;
    int* pfields[] = {&p.X,         &p.Y,           &p.TargetId,   &p.TargetX,      &p.TargetY,
                      &p.Speed,     &p.Damage,      &p.AreaRadius, &p.TowerPercent, &p.SlowPercent,
                      &p.SlowTicks, &p.FreezeTicks, &p.Push,       &p.StunTicks};
    for (int* f : pfields) *f = ++v;
    p.Hits = Targets::GroundAndAir;
    m.Projectiles.push_back(p);
    // The second projectile keeps its defaults apart from these fields, so the hash sees IsSpell
    // both true and false.
    Projectile spell;
    spell.Id = 31;
    spell.SourceCard = 22;
    spell.IsSpell = true;
    m.Projectiles.push_back(spell);
    // Braced initialisers are evaluated from left to right, which makes the three increments in
    // one expression well defined.
    m.Spells.push_back(PendingSpell{32, 0, 23, ++v, ++v, ++v});
    return m;
}

// The state-hash format written out once more, field by field, to hold the match's hash to it.
std::uint64_t ReferenceHash(const Match& m) {
    StateHash h = StateHash::Start();
    // Feeds one value as a signed 32-bit number; bools arrive as 0 or 1.
    const auto add = [&h](std::int32_t v) { h.Add(v); };
    add(m.Tick);
    add(static_cast<int>(m.Phase));
    add(m.Ended);
    add(m.Winner);
    add(static_cast<int>(m.EndReason));
    // Added directly and not through the lambda because the state is unsigned and can exceed the
    // signed range, as 4167097247 does for the reference seed.
    h.Add(m.Rng.State);
    add(m.NextId);
    for (const PlayerState& p : m.Players) {
        add(p.Energy);
        add(p.EnergyCarry);
        for (int c : p.Hand) add(c);
        for (int c : p.Queue) add(c);
        add(p.Crowns);
    }
    // The count goes in before the elements, so the hash also marks where one list ends and the
    // next begins, even when a list is empty.
    add(static_cast<int>(m.Entities.size()));
    for (const Entity& e : m.Entities) {
        // The order of this list is the format: moving an entry changes the hash. The braces
        // around the bools turn them into int, since the elements of a braced list in a range-for
        // must share one type. Stats, Dead and the JumpFrom pair are left out on purpose, as
        // IgnoresWhatIsNotHashed expects.
        for (int f : {e.Id,
                      e.Owner,
                      static_cast<int>(e.Kind),
                      e.Card,
                      e.X,
                      e.Y,
                      e.Hp,
                      e.MaxHp,
                      e.Lane,
                      e.DeployTicks,
                      e.TargetId,
                      int{e.Attacking},
                      e.AttackClock,
                      e.HitCount,
                      e.MoveCarry,
                      e.SlowTicks,
                      e.SlowPercent,
                      e.StunTicks,
                      e.FreezeTicks,
                      e.HeldTicks,
                      e.JumpTicks,
                      e.JumpTotal,
                      e.JumpToX,
                      e.JumpToY,
                      int{e.JumpIsPounce},
                      int{e.PounceReady},
                      e.WrappedId,
                      e.LifeTicks,
                      e.DecayCarry,
                      e.SpawnTimer,
                      int{e.Awake},
                      int{e.Spent}})
            add(f);
    }
    add(static_cast<int>(m.Projectiles.size()));
    for (const Projectile& p : m.Projectiles) {
        for (int f : {p.Id,
                      p.Owner,
                      p.SourceId,
                      p.SourceCard,
                      p.X,
                      p.Y,
                      p.TargetId,
                      p.TargetX,
                      p.TargetY,
                      p.Speed,
                      p.Damage,
                      p.AreaRadius,
                      static_cast<int>(p.Hits),
                      p.TowerPercent,
                      p.SlowPercent,
                      p.SlowTicks,
                      p.FreezeTicks,
                      p.Push,
                      p.StunTicks,
                      int{p.IsSpell}})
            add(f);
    }
    add(static_cast<int>(m.Spells.size()));
    for (const PendingSpell& s : m.Spells)
        for (int f : {s.Id, s.Owner, s.Card, s.X, s.Y, s.TicksLeft}) add(f);
    return h.Value;
}

// The fresh match covers empty projectile and spell lists, the busy one covers filled lists and
// distinct field values.
TEST(MatchHash, FollowsTheFieldOrder) {
    const Match fresh(12345, Deck0, Deck1);
    EXPECT_EQ(fresh.Hash(), ReferenceHash(fresh));
    const Match busy = BusyMatch();
    EXPECT_EQ(busy.Hash(), ReferenceHash(busy));
}

TEST(MatchHash, EveryHashedFieldCounts) {
    const Match base = BusyMatch();
    const std::uint64_t h = base.Hash();
    using Change = void (*)(Match&);
    // Each edit must really alter the base state, or the test would fail for no good reason. Awake
    // is therefore set on entity 0, a captain tower that starts asleep, and the swapped X and Y
    // are 125 and 126. Here back() is the unit that BusyMatch appended.
    const std::pair<const char*, Change> changes[] = {
        {"Tick", [](Match& m) { m.Tick++; }},
        {"Ended", [](Match& m) { m.Ended = true; }},
        {"Winner", [](Match& m) { m.Winner = 0; }},
        {"EndReason", [](Match& m) { m.EndReason = Sim::EndReason::Draw; }},
        {"Rng", [](Match& m) { m.Rng.Next(); }},
        {"hand order", [](Match& m) { std::swap(m.Players[1].Hand[0], m.Players[1].Hand[1]); }},
        {"queue order", [](Match& m) { std::swap(m.Players[0].Queue[2], m.Players[0].Queue[3]); }},
        {"entity order", [](Match& m) { std::swap(m.Entities[0], m.Entities[1]); }},
        {"entity removed", [](Match& m) { m.Entities.pop_back(); }},
        {"X and Y swapped", [](Match& m) { std::swap(m.Entities.back().X, m.Entities.back().Y); }},
        {"PounceReady", [](Match& m) { m.Entities.back().PounceReady = false; }},
        {"Awake", [](Match& m) { m.Entities[0].Awake = true; }},
        {"projectile Hits", [](Match& m) { m.Projectiles[0].Hits = Targets::Air; }},
        {"projectile removed", [](Match& m) { m.Projectiles.pop_back(); }},
        {"spell TicksLeft", [](Match& m) { m.Spells[0].TicksLeft--; }},
        {"spell removed", [](Match& m) { m.Spells.clear(); }},
    };
    for (const auto& [what, change] : changes) {
        // A new clone for each edit keeps the changes from adding up, so a failure points at the
        // one named.
        Match m = base.Clone();
        change(m);
        EXPECT_NE(m.Hash(), h) << what;
    }
}

// The counterpart of the test above: these fields may differ between two matches with equal
// hashes, so equal hashes do not prove them equal. The clone tests compare several of them
// directly for that reason.
TEST(MatchHash, IgnoresWhatIsNotHashed) {
    const Match base = BusyMatch();
    const std::uint64_t h = base.Hash();
    using Change = void (*)(Match&);
    const std::pair<const char*, Change> changes[] = {
        {"Deck", [](Match& m) { m.Players[0].Deck[0] = 9; }},
        {"CaptainId", [](Match& m) { m.Players[0].CaptainId = 99; }},
        {"GuardIds", [](Match& m) { m.Players[1].GuardIds[1] = 99; }},
        {"Stats", [](Match& m) { m.Entities.back().Stats = &*Cards::Get(4).Unit; }},
        {"JumpFrom",
         [](Match& m) {
             m.Entities.back().JumpFromX = 1;
             m.Entities.back().JumpFromY = 2;
         }},
        {"Dead", [](Match& m) { m.Entities.back().Dead = true; }},
    };
    for (const auto& [what, change] : changes) {
        Match m = base.Clone();
        change(m);
        EXPECT_EQ(m.Hash(), h) << what;
    }
    // Clones one match and compares it with another built separately from the same inputs.
    EXPECT_EQ(Match(1, Deck0, Deck1).Clone().Hash(), Match(1, Deck0, Deck1).Hash());
}

TEST(MatchClone, EqualAndIndependent) {
    const Match source = BusyMatch();
    const std::uint64_t h = source.Hash();
    Match clone = source.Clone();
    EXPECT_EQ(clone.Hash(), h);
    EXPECT_EQ(clone.Seed(), source.Seed());
    EXPECT_TRUE(clone.Events().empty());
    ASSERT_EQ(clone.Entities.size(), source.Entities.size());
    for (std::size_t i = 0; i < clone.Entities.size(); ++i)
        EXPECT_EQ(clone.Entities[i].Stats, source.Entities[i].Stats);
    // The decks, guard ids and the Stats pointers above are outside the hash, so the equal hash
    // says nothing about them.
    EXPECT_EQ(clone.Players[0].Deck, source.Players[0].Deck);
    EXPECT_EQ(clone.Players[1].GuardIds, source.Players[1].GuardIds);

    // Everything a step could touch, changed on the clone only.
    clone.Tick += 10;
    clone.Rng.Next();
    clone.Players[0].Energy = 0;
    clone.Players[1].Hand[0] = 0;
    clone.Players[1].Queue[3] = 1;
    clone.Entities[1].Hp = -5;
    // Removing an element as well as editing one tests that the clone owns its list, not just the
    // values in it.
    clone.Entities.erase(clone.Entities.begin() + 2);
    clone.Projectiles[0].X += 700;
    clone.Projectiles.clear();
    clone.Spells[0].TicksLeft = 0;
    clone.NextId += 5;
    // The source's hash is computed again after the edits; storage shared with the clone would
    // make it differ from h.
    EXPECT_EQ(source.Hash(), h);
    // Six towers and the unit added by BusyMatch.
    EXPECT_EQ(source.Entities.size(), 7u);
    EXPECT_EQ(source.Projectiles.size(), 2u);
    EXPECT_NE(clone.Hash(), h);
}

TEST(MatchClone, OfAMatchInPlayStepsApartAndAlike) {
    Match source(12345, Deck0, Deck1);
    // Seed 12345 deals card 4 to seat 0's opening hand and card 3 to seat 1's, as ReferenceSeed
    // shows. Another seed or deck order may not put these cards in hand.
    const std::vector<PlayInput> plays = {PlayInput(0, 4, 3, 10),
                                          PlayInput(1, 3, 4, 21)}; // kasa-obake, kappa
    source.Step(plays);
    for (int i = 0; i < 260; ++i) source.Step();
    // More than the six towers must be on the board, otherwise the comparison would cover little
    // beyond idle towers.
    ASSERT_GT(source.Entities.size(), 6u);

    const std::uint64_t before = source.Hash();
    Match clone = source.Clone();
    EXPECT_EQ(clone.Hash(), before);
    std::vector<std::uint64_t> cloneHashes;
    // The comma operator steps the clone first and then yields its new hash, so entry i is the
    // state after i + 1 steps.
    for (int i = 0; i < 10; ++i) cloneHashes.push_back((clone.Step(), clone.Hash()));
    // The clone has gone ten steps ahead while the source stands still; only then does the source
    // start to follow.
    EXPECT_EQ(source.Hash(), before);
    EXPECT_EQ(source.Tick, clone.Tick - 10);

    // Stepped alike, the source follows the clone's path: nothing the rules read was left behind.
    for (int i = 0; i < 10; ++i) {
        source.Step();
        EXPECT_EQ(source.Hash(), cloneHashes[static_cast<std::size_t>(i)]) << "step " << i;
    }
}

TEST(MatchClone, IntoAnotherMatchOverwritesAllOfIt) {
    // Whatever the target held (a fresh match of another seed, one far into play with more
    // entities, projectiles and events, or the source itself), afterwards it is the source's copy:
    // it hashes equal, has no events and steps exactly as a Clone does.
    Match source(12345, Deck0, Deck1);
    source.Step(std::vector<PlayInput>{PlayInput(0, 4, 3, 10), PlayInput(1, 3, 4, 21)});
    for (int i = 0; i < 200; ++i) source.Step();
    // The decks are swapped against the source's, so deck, hand and queue contents have to be
    // replaced too.
    Match busy(7, Deck1, Deck0);
    for (int i = 0; i < 12; ++i)
        busy.Spawn(3, i % 2, 3000 + 1000 * i, i % 2 == 0 ? 14000 : 18000, 0); // kappa
    // Runs at least 30 steps and then on until a step leaves events, so that the empty event list
    // checked after CloneInto means something.
    for (int i = 0; i < 30 || busy.Events().empty(); ++i) busy.Step();        // ends on a step with events
    // The target must hold more than the source, so that copying has to shrink its lists and
    // leftovers would show.
    ASSERT_GT(busy.Entities.size(), source.Entities.size());
    ASSERT_FALSE(busy.Projectiles.empty());

    // Advances the target by 30 steps next to a new clone of the source. The source itself is
    // never stepped here, so it can serve for the next target as well. Comparing events as well as
    // hashes catches differences that do not reach the hashed state.
    const auto expectCopy = [&](Match& target, const char* name) {
        EXPECT_EQ(target.Hash(), source.Hash()) << name;
        EXPECT_EQ(target.Seed(), source.Seed()) << name;
        Match reference = source.Clone();
        for (int i = 0; i < 30; ++i) {
            const std::vector<SimEvent> expected = reference.Step();
            EXPECT_EQ(target.Step(), expected) << name << " step " << i;
            EXPECT_EQ(target.Hash(), reference.Hash()) << name << " step " << i;
        }
    };
    Match fresh(99, Deck1, Deck1);
    source.CloneInto(fresh);
    EXPECT_TRUE(fresh.Events().empty());
    expectCopy(fresh, "fresh");
    source.CloneInto(busy);
    EXPECT_TRUE(busy.Events().empty());
    expectCopy(busy, "busy");
    const std::uint64_t before = source.Hash();
    // Copying onto itself must change nothing; clearing the target before reading the source would
    // lose the state here.
    source.CloneInto(source);
    EXPECT_EQ(source.Hash(), before);
}

TEST(MatchLookup, GetCaptainGuardAndPockets) {
    Match m(5, Deck0, Deck1);
    // A fresh match holds ids 1 to 6, so zero, a negative id and the next unused id all give null,
    // not an error.
    EXPECT_EQ(m.Get(0), nullptr);
    EXPECT_EQ(m.Get(-3), nullptr);
    EXPECT_EQ(m.Get(7), nullptr);
    EXPECT_EQ(m.Get(5)->Y, 25500);

    // A tower at 0 hit points is still found until it is removed from the list.
    m.Entities[4].Hp = 0; // seat 1's lane-0 guard
    ASSERT_NE(m.Guard(1, 0), nullptr);
    EXPECT_FALSE(m.Guard(1, 0)->Alive());
    // The pocket depends on the guard being in the list, not on its hit points: it stays closed at
    // 0 and opens once the entity is erased.
    EXPECT_FALSE(m.PocketOpen(0, 0));
    m.Entities.erase(m.Entities.begin() + 4);
    EXPECT_EQ(m.Guard(1, 0), nullptr);
    EXPECT_TRUE(m.PocketOpen(0, 0));
    EXPECT_FALSE(m.PocketOpen(0, 1));
    EXPECT_FALSE(m.PocketOpen(1, 0)); // seat 1's own pocket question is about seat 0's guards
    EXPECT_EQ(m.Guard(1, 1)->Id, 6);

    m.Entities.erase(m.Entities.begin()); // seat 0's captain hall
    // Lookup goes by id and not by position: after two removals the list starts with id 2, yet
    // captain 4 is still found.
    EXPECT_EQ(m.Captain(0), nullptr);
    EXPECT_EQ(m.Captain(1)->Id, 4);

    // The first entity with a repeated id is the one found.
    Entity twin = m.Entities.back();
    // Gives the copy of guard 6 other hit points, though the check below compares addresses. The
    // list then holds five entities, and the original is the last but one.
    twin.Hp = 1;
    m.Entities.push_back(twin);
    EXPECT_EQ(m.Get(twin.Id), &m.Entities[m.Entities.size() - 2]);
}

} // namespace
} // namespace Quildor::Sim
