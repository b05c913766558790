#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Arena.h"
#include "sim/Decks.h"
#include "sim/Status.h"
#include "sim/TimedInput.h"
#include "tests/sim/RulesFixture.h"

namespace Quildor::Sim {
namespace {

using namespace Testing;

// A simple scripted player. It goes round its deck in order, waiting until it can pay for the next
// card (a card still queued is passed over), and plays on its ticks only. Units go in front of its
// own bridge of `lane`, buildings further back, spells on the enemy guard tower of that lane (or
// the hall once the guard is gone).
struct Scripted {
    int seat;
    int lane;
    int every; // acts on ticks where Tick % every == seat
    int next = 0;

    std::optional<PlayInput> Decide(const Match& m) {
        if (m.Tick % every != seat) return std::nullopt;
        const PlayerState& p = m.Players[static_cast<std::size_t>(seat)];
        const int card = p.Deck[static_cast<std::size_t>(next % 8)];
        if (std::find(p.Hand.begin(), p.Hand.end(), card) == p.Hand.end()) {
            ++next;
            return std::nullopt;
        }
        const CardDef& def = Cards::Get(card);
        int cx = lane == 0 ? 3 : 14;
        int cy = seat == 0 ? 13 : 18;
        if (def.Kind == CardKind::Building) cy = seat == 0 ? 10 : 21;
        if (def.Kind == CardKind::Spell) {
            const Entity* target = m.Guard(1 - seat, lane);
            if (target == nullptr) target = m.Captain(1 - seat);
            if (target == nullptr) return std::nullopt;
            cx = target->X / 1000;
            cy = target->Y / 1000;
        }
        const PlayInput play(seat, card, cx, cy);
        if (m.CheckPlay(play)) return std::nullopt;
        ++next;
        return play;
    }
};

struct Outcome {
    std::vector<TimedInput> log;
    std::vector<SimEvent> events;
};

// Runs the match to its end with the given players and checks the rules' invariants every tick.
Outcome PlayOut(Match& m, std::vector<Scripted> players, int limit = 7000) {
    Outcome out;
    std::vector<PlayInput> plays;
    for (int i = 0; i < limit && !m.Ended; ++i) {
        plays.clear();
        for (Scripted& s : players)
            if (auto play = s.Decide(m)) plays.push_back(*play);
        for (const PlayInput& p : plays) out.log.push_back(TimedInput(m.Tick, p));
        const auto& events = m.Step(plays);
        out.events.insert(out.events.end(), events.begin(), events.end());
        // Invariants between steps.
        for (const PlayerState& p : m.Players) {
            EXPECT_GE(p.Energy, 0);
            EXPECT_LE(p.Energy, Match::MaxEnergy);
            std::multiset<int> cards(p.Hand.begin(), p.Hand.end());
            cards.insert(p.Queue.begin(), p.Queue.end());
            EXPECT_EQ(cards, std::multiset<int>(p.Deck.begin(), p.Deck.end()));
        }
        int lastId = 0;
        for (const Entity& e : m.Entities) {
            EXPECT_GT(e.Hp, 0);
            EXPECT_GT(e.Id, lastId); // creation order kept
            lastId = e.Id;
            if (e.Kind != EntityKind::Unit || e.Jumping()) continue;
            const int r = e.Stats->Radius;
            EXPECT_TRUE(e.X >= r && e.X <= Arena::Width - r && e.Y >= r && e.Y <= Arena::Height - r) << e.Id;
            if (e.Layer() == Layer::Ground && MatchRules::Wet(e.Y, r)) {
                const bool onBridge = IntMath::Abs(e.X - Arena::BridgeX[0]) <= 1500 ||
                                      IntMath::Abs(e.X - Arena::BridgeX[1]) <= 1500;
                EXPECT_TRUE(onBridge) << "unit " << e.Id << " in the water at " << e.X << "," << e.Y;
            }
        }
        EXPECT_LT(lastId, m.NextId);
        if (::testing::Test::HasFailure()) break;
    }
    return out;
}

TEST(MatchScripts, NoPlaysRunThroughEveryPhaseToADraw) {
    Match m = NewMatch();
    const Outcome out = PlayOut(m, {});
    EXPECT_TRUE(m.Ended);
    EXPECT_EQ(m.Tick, Match::EndTicks);
    EXPECT_EQ(m.Winner, -1);
    EXPECT_EQ(m.EndReason, EndReason::Draw);
    const std::vector<SimEvent> expected = {
        {EventKind::PhaseChanged, 1800, 0, 0, 1},
        {EventKind::PhaseChanged, 3600, 0, 0, 2},
        {EventKind::PhaseChanged, 4800, 0, 0, 3},
        {EventKind::MatchEnded, 6000, -1, 0, static_cast<int>(EndReason::Draw)},
    };
    EXPECT_EQ(out.events, expected);
    EXPECT_EQ(m.Players[0].Energy, Match::MaxEnergy);
    // Nothing happens after the end.
    const std::uint64_t hash = m.Hash();
    m.Step();
    EXPECT_EQ(m.Tick, Match::EndTicks);
    EXPECT_EQ(m.Hash(), hash);
}

// Steps a match through a play log (sorted by tick) until it ends.
std::vector<SimEvent> RunLog(Match& m, const std::vector<TimedInput>& log) {
    std::vector<SimEvent> seen;
    std::size_t next = 0;
    std::vector<PlayInput> plays;
    while (!m.Ended && m.Tick < 10000) {
        plays.clear();
        while (next < log.size() && log[next].Tick == m.Tick) plays.push_back(log[next++].Input);
        const auto& events = m.Step(plays);
        seen.insert(seen.end(), events.begin(), events.end());
    }
    return seen;
}

std::vector<SimEvent> ClockEvents(const std::vector<SimEvent>& events) {
    std::vector<SimEvent> out;
    for (const SimEvent& e : events)
        if (e.Kind == EventKind::PhaseChanged || e.Kind == EventKind::MatchEnded ||
            e.Kind == EventKind::TowerDestroyed)
            out.push_back(e);
    return out;
}

TEST(MatchScripts, SpellLogPlaysThroughOvertimeToTheTiebreak) {
    // Seat 0 throws a hanabi at seat 1's lane-0 guard every 300 ticks (20 times, 48 each), seat 1
    // one at seat 0's lane-1 guard every 400 ticks from tick 1 (15 times). No tower falls, so the
    // match goes to the tiebreak, which the weaker guard (2400 - 960 against 2400 - 720) loses.
    const std::vector<int> hanabi(8, Card("hanabi"));
    Match m(5, hanabi, hanabi);
    std::vector<TimedInput> log;
    for (int t = 0; t < 6000; ++t) {
        if (t % 300 == 0) log.push_back(TimedInput(t, PlayInput(0, Card("hanabi"), 3, 25)));
        if (t % 400 == 1) log.push_back(TimedInput(t, PlayInput(1, Card("hanabi"), 14, 6)));
    }
    const auto seen = RunLog(m, log);
    EXPECT_EQ(Only(seen, EventKind::CardPlayed).size(), 35u);
    const std::vector<SimEvent> clock = {
        {EventKind::PhaseChanged, 1800, 0, 0, 1},
        {EventKind::PhaseChanged, 3600, 0, 0, 2},
        {EventKind::PhaseChanged, 4800, 0, 0, 3},
        {EventKind::MatchEnded, 6000, 0, 0, static_cast<int>(EndReason::Tiebreaker)},
    };
    EXPECT_EQ(ClockEvents(seen), clock);
    EXPECT_EQ(m.Winner, 0);
    EXPECT_EQ(m.Guard(1, 0)->Hp, 2400 - 20 * 48);
    EXPECT_EQ(m.Guard(0, 1)->Hp, 2400 - 15 * 48);
}

TEST(MatchScripts, OvertimeTowerEndsTheMatch) {
    // Seven uchiage (385 on a tower each) from the start of overtime, 150 ticks apart: the sixth
    // leaves the guard at 90, the seventh, cast at 4500, lands 29 ticks later.
    const std::vector<int> uchiage(8, Card("uchiage"));
    Match m(6, uchiage, uchiage);
    std::vector<TimedInput> log;
    for (int t = 3600; t <= 4500; t += 150)
        log.push_back(TimedInput(t, PlayInput(0, Card("uchiage"), 3, 25)));
    const auto seen = RunLog(m, log);
    const int guard = m.Players[1].GuardIds[0];
    const std::vector<SimEvent> clock = {
        {EventKind::PhaseChanged, 1800, 0, 0, 1},
        {EventKind::PhaseChanged, 3600, 0, 0, 2},
        {EventKind::TowerDestroyed, 4529, guard, 1, 1},
        {EventKind::MatchEnded, 4529, 0, 0, static_cast<int>(EndReason::OvertimeTower)},
    };
    EXPECT_EQ(ClockEvents(seen), clock);
    EXPECT_EQ(m.Tick, 4530);
    EXPECT_EQ(m.Players[0].Crowns, 1);
    EXPECT_EQ(m.Players[1].Crowns, 0);
    EXPECT_EQ(Only(seen, EventKind::SpellLanded).size(), 7u);
}

TEST(MatchScripts, UnansweredAttackTakesTheHall) {
    Match m = NewMatch();
    PlayOut(m, {{0, 0, 10}});
    EXPECT_TRUE(m.Ended);
    EXPECT_EQ(m.Winner, 0);
    EXPECT_EQ(m.EndReason, EndReason::CaptainDestroyed);
    EXPECT_EQ(m.Players[0].Crowns, 3);
    EXPECT_LT(m.Tick, Match::RegularTicks);
    EXPECT_EQ(m.Captain(1), nullptr);
}

TEST(MatchScripts, ReplayOfTheLogIsIdentical) {
    Match m = NewMatch();
    const Outcome out = PlayOut(m, {{0, 0, 7}, {1, 1, 9}});
    ASSERT_TRUE(m.Ended);
    Match again = NewMatch();
    std::size_t next = 0;
    std::vector<PlayInput> plays;
    std::vector<SimEvent> events;
    while (!again.Ended) {
        plays.clear();
        while (next < out.log.size() && out.log[next].Tick == again.Tick)
            plays.push_back(out.log[next++].Input);
        const auto& ev = again.Step(plays);
        events.insert(events.end(), ev.begin(), ev.end());
    }
    EXPECT_EQ(again.Hash(), m.Hash());
    EXPECT_EQ(again.Tick, m.Tick);
    EXPECT_EQ(events, out.events);
}

TEST(MatchScripts, RandomPlaysEndWhereTheyAlwaysHave) {
    // Pinned results of whole matches with random decks and random legal plays: any change to the
    // order of operations, a draw or a rounding shows here (and in the match server's hashes).
    struct Case {
        std::uint32_t seed;
        const char* hash;
        int tick, winner;
        EndReason reason;
    };
    const Case cases[] = {
        {3, "34c9d7234f09ca4a", 4003, 1, EndReason::OvertimeTower},
        {5, "50679dea71329b83", 2037, 0, EndReason::CaptainDestroyed},
        {7, "1497692b0c50952d", 3600, 0, EndReason::MoreCrowns},
        {8, "642ab035607d4b6e", 4087, 0, EndReason::CaptainDestroyed},
    };
    for (const Case& c : cases) {
        Rng rng(c.seed * 77);
        const auto d0 = Decks::Random(rng);
        const auto d1 = Decks::Random(rng);
        Match m(c.seed, d0, d1);
        std::vector<PlayInput> plays;
        while (!m.Ended) {
            plays.clear();
            // One draw per statement: the order of a call's arguments is up to the compiler.
            for (int s = 0; s < 2; ++s) {
                if (rng.Below(10) != 0) continue;
                const int slot = rng.Below(4);
                const int cx = rng.Below(18);
                const int cy = s == 0 ? rng.Below(15) : 17 + rng.Below(15);
                const PlayInput p(
                    s, m.Players[static_cast<std::size_t>(s)].Hand[static_cast<std::size_t>(slot)], cx, cy);
                if (!m.CheckPlay(p)) plays.push_back(p);
            }
            if (rng.Below(50) == 0) {
                PlayInput junk;
                junk.Player = static_cast<int>(rng.Next());
                junk.Card = static_cast<int>(rng.Next());
                junk.CellX = static_cast<int>(rng.Next());
                junk.CellY = static_cast<int>(rng.Next());
                plays.push_back(junk);
            }
            m.Step(plays);
        }
        EXPECT_EQ(Hex(m.Hash()), c.hash) << "seed " << c.seed;
        EXPECT_EQ(m.Tick, c.tick) << "seed " << c.seed;
        EXPECT_EQ(m.Winner, c.winner) << "seed " << c.seed;
        EXPECT_EQ(m.EndReason, c.reason) << "seed " << c.seed;
    }
}

TEST(MatchScripts, CrowdedBoardsStepWhereTheyAlwaysHave) {
    // Boards of hundreds of units and buildings of every card, strewn over the whole board (the
    // canal and the edges too), both seats playing a random hand card every few ticks with energy
    // to spare, spells included: the crowded board's shortcuts must give the plain rules' result
    // as the crowd thins out. Pinned states after 20, 40 and 80 ticks.
    struct Case {
        std::uint32_t seed;
        int count;
        std::array<const char*, 3> hashes;
        std::size_t left;
    };
    const Case cases[] = {
        {11, 240, {"711f42f8029217c4", "303f65991d040036", "5e6d974e3c4de337"}, 159},
        {12, 420, {"62cb36f2dbec3703", "66503a784e324096", "e071672beda66824"}, 222},
    };
    for (const Case& c : cases) {
        Rng rng(c.seed);
        const auto d0 = Decks::Random(rng);
        const auto d1 = Decks::Random(rng);
        Match m(c.seed, d0, d1);
        while (static_cast<int>(m.Entities.size()) < c.count) {
            const int card = rng.Below(Cards::Count);
            const int owner = rng.Below(2);
            const int x = rng.Below(18000);
            const int y = rng.Below(32000);
            if (Cards::Get(card).Kind != CardKind::Spell)
                m.Spawn(card, owner, x, y, rng.Below(3) == 0 ? 10 : 0);
        }
        std::vector<PlayInput> plays;
        std::vector<std::string> hashes;
        for (int tick = 1; tick <= 80; ++tick) {
            plays.clear();
            for (int s = 0; s < 2; ++s) {
                m.Players[static_cast<std::size_t>(s)].Energy = Match::MaxEnergy;
                if (rng.Below(4) != 0) continue;
                const int slot = rng.Below(4);
                const int cx = rng.Below(18);
                const int cy = rng.Below(32);
                const PlayInput p(
                    s, m.Players[static_cast<std::size_t>(s)].Hand[static_cast<std::size_t>(slot)], cx, cy);
                if (!m.CheckPlay(p)) plays.push_back(p);
            }
            m.Step(plays);
            if (tick == 20 || tick == 40 || tick == 80) hashes.push_back(Hex(m.Hash()));
        }
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(hashes[i], c.hashes[i]) << "seed " << c.seed << " checkpoint " << i;
        EXPECT_EQ(m.Entities.size(), c.left) << "seed " << c.seed;
    }
}

TEST(MatchScripts, CloneMidMatchStepsAlike) {
    Match m = NewMatch();
    std::vector<Scripted> players = {{0, 1, 8}, {1, 1, 8}};
    while (!m.Ended && m.Entities.size() < 12) {
        std::vector<PlayInput> plays;
        for (Scripted& s : players)
            if (auto play = s.Decide(m)) plays.push_back(*play);
        m.Step(plays);
    }
    ASSERT_FALSE(m.Ended);
    Match copy = m.Clone();
    for (int i = 0; i < 300; ++i) {
        std::vector<PlayInput> plays;
        for (Scripted& s : players)
            if (auto play = s.Decide(m)) plays.push_back(*play);
        m.Step(plays);
        copy.Step(plays);
        ASSERT_EQ(copy.Hash(), m.Hash()) << "tick " << m.Tick;
        ASSERT_EQ(copy.Events(), m.Events()) << "tick " << m.Tick;
    }
}

TEST(MatchScripts, EveryCardAndEveryEventKindComesUp) {
    // Three pairs of decks that between them hold all 24 playable cards.
    const std::vector<std::array<std::vector<int>, 2>> pairs = {
        {{{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}}},
        {{{16, 17, 18, 19, 20, 21, 22, 23}, {0, 3, 7, 10, 13, 15, 20, 21}}},
        {{{8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18, 19, 20, 21, 22, 23}}},
    };
    std::set<EventKind> kinds;
    std::set<int> played, statuses, jumps, ends;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        Match m(static_cast<std::uint32_t>(100 + i), pairs[i][0], pairs[i][1]);
        const int lane = static_cast<int>(i % 2); // both in one lane, so that the armies meet
        const Outcome out = PlayOut(m, {{0, lane, 6}, {1, lane, 6}});
        EXPECT_TRUE(m.Ended) << "pair " << i;
        for (const SimEvent& e : out.events) {
            kinds.insert(e.Kind);
            if (e.Kind == EventKind::CardPlayed) played.insert(e.A);
            if (e.Kind == EventKind::StatusApplied) statuses.insert(e.B);
            if (e.Kind == EventKind::Jumped) jumps.insert(e.B);
            if (e.Kind == EventKind::MatchEnded) ends.insert(e.Value);
        }
    }
    EXPECT_EQ(played.size(), 24u);
    for (int k = 0; k <= static_cast<int>(EventKind::MatchEnded); ++k)
        EXPECT_TRUE(kinds.count(static_cast<EventKind>(k))) << EventKindName(static_cast<EventKind>(k));
    EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(jumps, (std::set<int>{0, 1}));
}

TEST(MatchScripts, GarbagePlaysNeverBreakAMatch) {
    // Any int values in a play: refused plays change nothing, and nothing indexes out of bounds
    // (the sanitizer build runs this too).
    Match m = NewMatch();
    Match clean = NewMatch();
    Rng rng(99);
    const int extremes[] = {INT_MIN, -1, 0, 1, 4, 17, 24, 25, 31, 32, INT_MAX};
    std::vector<PlayInput> plays;
    for (int t = 0; t < 600; ++t) {
        plays.clear();
        for (int k = 0; k < 3; ++k) {
            auto pick = [&] {
                return rng.Below(3) == 0 ? static_cast<int>(rng.Next()) : extremes[rng.Below(11)];
            };
            PlayInput p;
            p.Player = pick();
            p.Card = pick();
            p.CellX = pick();
            p.CellY = pick();
            if (!m.CheckPlay(p)) p.Player = 7; // keep only refused plays in this run
            plays.push_back(p);
        }
        m.Step(plays);
        clean.Step();
        ASSERT_EQ(m.Hash(), clean.Hash()) << "tick " << t;
    }
}

} // namespace
} // namespace Quildor::Sim
