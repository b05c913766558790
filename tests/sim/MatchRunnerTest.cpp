/*
 * Runs whole matches through MatchRunner and compares their MatchResult records. Play lets two
 * bots decide and records their plays as a log; Replay feeds such a log back without bots and must
 * reach the same result. The state hashes in Checkpoints are the main evidence, because an
 * interval of 1 shows the exact tick at which two runs part. Several tests therefore replay an
 * empty log or a shortened one as the baseline for the log under test.
 */
#include "sim/MatchRunner.h"

#include <array>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/BotSettings.h"
#include "sim/Decks.h"
#include "sim/Match.h"
#include "sim/MatchResult.h"
#include "tests/support/ThrowsInvalidArgument.h"

namespace Quildor::Sim {
namespace {

// Card indices of the first two level-zero bot decks. The order matters as well as the contents,
// because the hands are dealt from it by the seed.
const std::array<int, 8> Deck0{0, 1, 3, 4, 17, 6, 20, 2};
const std::array<int, 8> Deck1{5, 3, 2, 11, 9, 18, 20, 21};
constexpr std::uint32_t Seed = 12345;

// A legal play of seat 0's first hand card at the start of the match: a free cell on its own half.
PlayInput OpeningPlay(int slot = 0) {
    // A throwaway match with the same seed and decks deals the same opening hand that Replay will
    // see, so the card really is in hand. Callers must therefore replay with Seed, Deck0 and
    // Deck1.
    const Match m(Seed, Deck0, Deck1);
    return PlayInput(0, m.Players[0].Hand[static_cast<std::size_t>(slot)], 9, 10);
}

// Inputs are not compared here; callers that care about the log check it themselves.
void ExpectSameMatch(const MatchResult& a, const MatchResult& b) {
    EXPECT_EQ(a.Seed, b.Seed);
    EXPECT_EQ(a.Winner, b.Winner);
    EXPECT_EQ(a.Reason, b.Reason);
    EXPECT_EQ(a.Ticks, b.Ticks);
    EXPECT_EQ(a.Crowns, b.Crowns);
    EXPECT_EQ(a.Plays, b.Plays);
    EXPECT_EQ(a.Checkpoints, b.Checkpoints);
    EXPECT_EQ(a.ToString(), b.ToString());
}

TEST(MatchRunnerTest, PlayIsRepeatable) {
    const MatchResult a = MatchRunner::Play(9, Deck0, Deck1, BotSettings::Fast(), BotSettings::Novice());
    const MatchResult b = MatchRunner::Play(9, Deck0, Deck1, BotSettings::Fast(), BotSettings::Novice());
    // Two empty logs would also be equal, so the bots must have played something for the
    // comparison to mean anything.
    EXPECT_FALSE(a.Inputs.empty());
    EXPECT_EQ(a.Inputs, b.Inputs);
    ExpectSameMatch(a, b);
    const MatchResult other = MatchRunner::Play(10, Deck0, Deck1, BotSettings::Fast(), BotSettings::Novice());
    // Another seed must change the hashes, otherwise the equality above could come from hashes
    // that ignore the match.
    EXPECT_NE(a.Checkpoints, other.Checkpoints);
}

TEST(MatchRunnerTest, PlayRecordsEveryPlayWithItsTickAndSeat) {
    const MatchResult r = MatchRunner::Play(4, Deck0, Deck1, BotSettings::Novice(), BotSettings::Fast());
    std::array<int, 2> counted{};
    int lastTick = -1;
    for (const TimedInput& in : r.Inputs) {
        ASSERT_TRUE(in.Input.Player == 0 || in.Input.Player == 1);
        ++counted[static_cast<std::size_t>(in.Input.Player)];
        // Equal ticks are allowed, since both seats may play on the same tick, but the log may
        // never step back. Replay relies on this order.
        EXPECT_GE(in.Tick, lastTick);
        // Ticks counts the steps that were run, starting from tick 0, so the last tick a play can
        // carry is Ticks - 1.
        EXPECT_LT(in.Tick, r.Ticks);
        lastTick = in.Tick;
    }
    EXPECT_EQ(counted, r.Plays);
    EXPECT_GT(r.Plays[0], 0);
    EXPECT_GT(r.Plays[1], 0);
}

TEST(MatchRunnerTest, ReplayOfAPlayedLogReproducesTheMatch) {
    struct Row {
        std::uint32_t seed;
        BotSettings bot0;
        BotSettings bot1;
    };
    const Row rows[] = {
        {5, BotSettings::Novice(), BotSettings::Novice()},
        {6, BotSettings::Fast(), BotSettings::Practice(0)},
        {20261122, BotSettings::Default(), BotSettings::Default()},
    };
    for (const Row& row : rows) {
        // ExpectSameMatch prints no seed of its own, so the trace adds it to any failure inside.
        SCOPED_TRACE(row.seed);
        const MatchResult played = MatchRunner::Play(row.seed, Deck0, Deck1, row.bot0, row.bot1);
        const MatchResult replayed = MatchRunner::Replay(row.seed, Deck0, Deck1, played.Inputs);
        ExpectSameMatch(played, replayed);
        EXPECT_EQ(replayed.Inputs, played.Inputs);
    }
}

TEST(MatchRunnerTest, CheckpointsAtEveryIntervalThenTheFinalState) {
    // Hashes after every tick, from which any interval's checkpoints must be picked.
    const std::vector<TimedInput> logs[] = {
        {},
        MatchRunner::Play(3, Deck0, Deck1, BotSettings::Novice(), BotSettings::Novice()).Inputs,
    };
    for (const std::vector<TimedInput>& log : logs) {
        const MatchResult each = MatchRunner::Replay(Seed, Deck0, Deck1, log, 1);
        // One hash per tick plus the final state, which repeats the last hash. This has to hold
        // before the loop below indexes the list.
        ASSERT_EQ(each.Checkpoints.size(), static_cast<std::size_t>(each.Ticks) + 1);
        // The last two intervals are the edges: at each.Ticks there is one interval hash followed
        // by the final one, and at each.Ticks + 1 only the final one is left.
        for (const int every : {7, 50, 3600, each.Ticks, each.Ticks + 1}) {
            const MatchResult r = MatchRunner::Replay(Seed, Deck0, Deck1, log, every);
            std::vector<std::uint64_t> expected;
            // The hash after tick n sits at index n - 1. With an interval of 7 the expected list
            // takes indices 6, 13, 20 and so on, then the final state.
            for (int tick = every; tick <= each.Ticks; tick += every)
                expected.push_back(each.Checkpoints[static_cast<std::size_t>(tick - 1)]);
            expected.push_back(each.Checkpoints.back());
            EXPECT_EQ(r.Checkpoints, expected) << "every " << every << ", " << each.Ticks << " ticks";
        }
    }
    // Nobody plays: the match runs to the end of overtime, 6000 ticks, a multiple of 50, so the
    // 120th interval hash and the final one are the same state; at 7 they differ (5999 and 6000).
    const MatchResult idle = MatchRunner::Replay(Seed, Deck0, Deck1, {});
    ASSERT_EQ(idle.Ticks, 6000);
    ASSERT_EQ(idle.Checkpoints.size(), 121u);
    EXPECT_EQ(idle.Checkpoints[119], idle.Checkpoints[120]);
    const MatchResult odd = MatchRunner::Replay(Seed, Deck0, Deck1, {}, 7);
    // 6000 / 7 gives 857 whole intervals, the last at 7 * 857 = 5999, and the final state makes
    // 858.
    ASSERT_EQ(odd.Checkpoints.size(), 858u);
    EXPECT_NE(odd.Checkpoints[856], odd.Checkpoints[857]);
}

TEST(MatchRunnerTest, ReplayAppliesNothingBeforeTheFirstEntry) {
    const MatchResult idle = MatchRunner::Replay(Seed, Deck0, Deck1, {}, 1);
    const std::vector<TimedInput> log = {TimedInput(5, OpeningPlay())};
    const MatchResult r = MatchRunner::Replay(Seed, Deck0, Deck1, log, 1);
    EXPECT_EQ(r.Inputs, log);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<int, 2>{1, 0}), r.Plays);
    // Checkpoint i is the state after tick i + 1: alike through tick 5, apart once tick 5 ran.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Checkpoints[i], idle.Checkpoints[i]) << i;
    EXPECT_NE(r.Checkpoints[5], idle.Checkpoints[5]);
}

// Replay compares only the next unread entry with the current tick. An entry whose tick has passed
// can never match, so it also blocks the entries behind it: with ticks 10, 5, 20 the play at 20 is
// never reached.
TEST(MatchRunnerTest, ReplayReadsTheLogStrictlyInOrder) {
    const PlayInput a = OpeningPlay(0);
    const PlayInput b = OpeningPlay(1);
    const PlayInput c = OpeningPlay(2);
    struct Row {
        const char* what;
        std::vector<TimedInput> log;
        std::vector<TimedInput> applied;
    };
    const Row rows[] = {
        {"an entry whose tick has passed stops the reading",
         {TimedInput(10, a), TimedInput(5, b), TimedInput(20, c)},
         {TimedInput(10, a)}},
        {"entries of one tick are all applied",
         {TimedInput(3, a), TimedInput(3, b)},
         {TimedInput(3, a), TimedInput(3, b)}},
        {"a repeated tick after its turn stops the reading",
         {TimedInput(3, a), TimedInput(4, b), TimedInput(3, c)},
         {TimedInput(3, a), TimedInput(4, b)}},
        {"a negative tick has always passed", {TimedInput(-1, a), TimedInput(4, b)}, {}},
    };
    for (const Row& row : rows) {
        const MatchResult r = MatchRunner::Replay(Seed, Deck0, Deck1, row.log, 1);
        // The baseline replays just the entries expected to be applied, so equal checkpoints show
        // that the blocked ones left no trace in the state.
        const MatchResult expected = MatchRunner::Replay(Seed, Deck0, Deck1, row.applied, 1);
        EXPECT_EQ(r.Inputs, row.applied) << row.what;
        EXPECT_EQ(r.Plays, expected.Plays) << row.what;
        EXPECT_EQ(r.Checkpoints, expected.Checkpoints) << row.what;
    }
}

TEST(MatchRunnerTest, RefusedPlaysStayRecordedButChangeNothing) {
    const Match start(Seed, Deck0, Deck1);
    // A card waiting in the queue belongs to the deck but cannot be played yet, so this play is
    // refused for its hand and not for an unknown card.
    const int notInHand = start.Players[0].Queue[0];
    const std::vector<TimedInput> log = {
        TimedInput(2, PlayInput(0, notInHand, 9, 10)),                // card not in hand
        TimedInput(3, PlayInput(1, 99, 9, 20)),                       // no such card
        TimedInput(4, PlayInput(0, start.Players[0].Hand[0], 9, 25)), // not its side (a unit card)
    };
    const MatchResult r = MatchRunner::Replay(Seed, Deck0, Deck1, log, 1);
    const MatchResult idle = MatchRunner::Replay(Seed, Deck0, Deck1, {}, 1);
    EXPECT_EQ(r.Inputs, log);
    // Plays counts what was handed to the match, not what it accepted: two refused plays of seat 0
    // and one of seat 1.
    EXPECT_EQ((std::array<int, 2>{2, 1}), r.Plays);
    EXPECT_EQ(r.Checkpoints, idle.Checkpoints);
}

TEST(MatchRunnerTest, ReplaySkipsEntriesForSeatsTheMatchHasNot) {
    // A log is outside input. An entry for a seat other than 0 or 1 is neither applied nor counted,
    // and the entries after it still are.
    const PlayInput good = OpeningPlay();
    const std::vector<TimedInput> clean = {TimedInput(6, good)};
    const MatchResult expected = MatchRunner::Replay(Seed, Deck0, Deck1, clean, 1);
    for (const int seat : {2, -1, 7, INT_MAX, INT_MIN}) {
        const PlayInput bad(seat, good.Card, good.CellX, good.CellY);
        // The bad entries stand before the good one, on its own tick and after it, so skipping
        // must work in each position without stopping the reading.
        const std::vector<TimedInput> log = {TimedInput(5, bad), TimedInput(6, bad), TimedInput(6, good),
                                             TimedInput(7, bad)};
        const MatchResult r = MatchRunner::Replay(Seed, Deck0, Deck1, log, 1);
        EXPECT_EQ(r.Inputs, clean) << seat;
        EXPECT_EQ(r.Plays, expected.Plays) << seat;
        EXPECT_EQ(r.Checkpoints, expected.Checkpoints) << seat;
    }
}

TEST(MatchRunnerTest, RefusesUnusableArguments) {
    const std::array<int, 7> shortDeck{0, 1, 3, 4, 17, 6, 20};
    const std::vector<TimedInput> none;
    // The interval must be positive; zero and negative values are refused by both entry points.
    for (const int every : {0, -5}) {
        EXPECT_THROW(MatchRunner::Play(1, Deck0, Deck1, BotSettings::Novice(), BotSettings::Novice(), every),
                     std::invalid_argument);
        EXPECT_THROW(MatchRunner::Replay(1, Deck0, Deck1, none, every), std::invalid_argument);
    }
    EXPECT_TRUE(Testing::ThrowsInvalidArgument([&] { MatchRunner::Play(1, shortDeck, Deck1); },
                                               "A deck has exactly 8 cards"))
        << "a seven-card deck";
    EXPECT_THROW(MatchRunner::Replay(1, Deck0, shortDeck, none), std::invalid_argument);
}

TEST(MatchRunnerTest, DeckConvertsIdsInOrder) {
    EXPECT_EQ(MatchRunner::Deck(Decks::BotDecks[0][0]), (std::vector<int>{0, 1, 3, 4, 17, 6, 20, 2}));
    // A deck with unordered indices shows that the result keeps the order of the ids and is not
    // sorted.
    EXPECT_EQ(MatchRunner::Deck(Decks::BotDecks[2][1]), (std::vector<int>{9, 8, 10, 1, 15, 17, 21, 23}));
    const std::array<std::string_view, 8> typo{"oni",        "kapa",   "yosuzume", "bakeneko",
                                               "kasa-obake", "tsutsu", "hanabi",   "hitodama"};
    // An unknown id must raise an error that names it, rather than yield a deck with a wrong card.
    EXPECT_TRUE(Testing::ThrowsInvalidArgument([&] { MatchRunner::Deck(typo); }, "No card called kapa"));
}

TEST(MatchResultTest, TextForm) {
    struct Row {
        std::uint32_t seed;
        int winner;
        EndReason reason;
        int ticks;
        std::array<int, 2> crowns;
        std::array<int, 2> plays;
        std::vector<std::uint64_t> checkpoints;
        const char* expected;
    };
    // Seconds are whole and rounded down at 20 ticks each: 3619 ticks print as 180 s and 19 as 0
    // s. A winner of -1 prints as "draw". The final hash is the last checkpoint, as the first row
    // shows with its two entries, padded with zeros to 16 hex digits.
    const Row rows[] = {
        {1,
         1,
         EndReason::MoreCrowns,
         3600,
         {1, 2},
         {35, 29},
         {7, 0x5fe6a79023055258ull},
         "seed 1: winner p1 by MoreCrowns, crowns 1-2, 180 s, plays 35/29, final hash 5fe6a79023055258"},
        {7,
         -1,
         EndReason::Draw,
         6000,
         {0, 0},
         {0, 0},
         {0xabcdull},
         "seed 7: winner draw by Draw, crowns 0-0, 300 s, plays 0/0, final hash 000000000000abcd"},
        {4294967295u,
         0,
         EndReason::CaptainDestroyed,
         3619,
         {3, 1},
         {40, 41},
         {~0ull},
         "seed 4294967295: winner p0 by CaptainDestroyed, crowns 3-1, 180 s, plays 40/41, final hash "
         "ffffffffffffffff"},
        {20261122,
         1,
         EndReason::OvertimeTower,
         19,
         {0, 1},
         {1, 2},
         {0},
         "seed 20261122: winner p1 by OvertimeTower, crowns 0-1, 0 s, plays 1/2, final hash "
         "0000000000000000"},
        {3,
         0,
         EndReason::Tiebreaker,
         6000,
         {1, 1},
         {9, 9},
         {0x0123456789abcdefull},
         "seed 3: winner p0 by Tiebreaker, crowns 1-1, 300 s, plays 9/9, final hash 0123456789abcdef"},
    };
    for (const Row& row : rows) {
        MatchResult r;
        r.Seed = row.seed;
        r.Winner = row.winner;
        r.Reason = row.reason;
        r.Ticks = row.ticks;
        r.Crowns = row.crowns;
        r.Plays = row.plays;
        r.Checkpoints = row.checkpoints;
        EXPECT_EQ(r.ToString(), row.expected);
    }
    // A new result has two zero counters and empty lists.
    const MatchResult fresh;
    EXPECT_EQ(fresh.Crowns, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(fresh.Plays, (std::array<int, 2>{0, 0}));
    EXPECT_TRUE(fresh.Inputs.empty());
    EXPECT_TRUE(fresh.Checkpoints.empty());
}

} // namespace
} // namespace Quildor::Sim
