/*
 * Feeds hand-written server lines to a LockstepClient, with no connection, and checks what it
 * reads, keeps, resets or refuses. A start or resume line builds the match, tick lines publish
 * ticks and buffer plays, and Step then advances the match through what has been published. Where
 * the simulation matters, a local Match made from the same seed and decks is stepped with the same
 * plays, and equal Hash() values show that both hold the same state. The order of lines is part of
 * most tests, since a start line discards the ticks and plays read before it.
 */
#include "net/LockstepClient.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/Wire.h"
#include "sim/Match.h"
#include "tests/support/ThrowsInvalidArgument.h"

namespace Quildor::Sim::Net {
namespace {

// Both lists hold eight different cards with ids below 24, as a playable deck must. The
// malformed-line cases further down are these decks with one card missing, added or replaced, so a
// change here has to be carried over there.
const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};
// Shared by the start lines and the local matches. The opening hands come from the match built
// with it, so after changing the seed or the decks, check that the plays chosen from those hands
// are still legal.
constexpr std::uint32_t Seed = 12345;

// Gives the ten words common to both kinds of line: kind, id, seed, seat, delay, token, two decks
// and two names. Tests append further words for looks, so the word count matters to them.
std::string StartLine(std::string_view kind = "start", int you = 0) {
    return Wire::Start(kind, "m7", Seed, you, 3, "tok-1", Deck0, Deck1, "Aiko", "Ren");
}

// The server tick and the log become words 10 and 11, counting from 0, which moves any looks to
// words 12 and 13. A log of "-" means no plays.
std::string ResumeLine(int serverTick, std::string_view log) {
    return StartLine("resume") + " " + std::to_string(serverTick) + " " + std::string(log);
}

// Copies the buffered plays in the client's own order into a vector, so that tests can compare
// them with a literal list and count them.
std::vector<PlayInput> Upcoming(const LockstepClient& c) {
    std::vector<PlayInput> plays;
    for (const PlayInput& p : c.Upcoming()) plays.push_back(p);
    return plays;
}

// A legal opening play for seat 0 of the seed-12345 match: a hand card on its own side, off the towers.
PlayInput OpeningPlay(const Match& m) {
    // The arguments are seat, card, cell x and cell y. Reading the card from the hand keeps the
    // play valid whatever order the deck was dealt in.
    const PlayInput p(0, m.Players[0].Hand[0], 4, 10);
    // The message after << is evaluated only when the expectation fails, so the optional is
    // dereferenced only when it holds a reason.
    EXPECT_FALSE(m.CheckPlay(p).has_value()) << *m.CheckPlay(p);
    return p;
}

// Compares the card alone, not the seat. Cards 2, 3 and 20 are in both decks, so for those a play
// by either side would count.
bool HasCardPlayed(const std::vector<SimEvent>& events, int card) {
    for (const SimEvent& e : events)
        if (e.Kind == EventKind::CardPlayed && e.A == card) return true;
    return false;
}

TEST(LockstepClient, StartsEmpty) {
    LockstepClient c;
    EXPECT_FALSE(c.Match());
    EXPECT_FALSE(c.Token());
    EXPECT_EQ(c.You(), -1);
    EXPECT_EQ(c.Latest(), -1);
    // No winner yet is -2 rather than -1, because an end line can itself carry -1 as its winner,
    // as "end -1 77" does below.
    EXPECT_EQ(c.Winner(), -2);
    EXPECT_EQ(c.UpdateRules(), -1);
    EXPECT_EQ(c.PongMs(), -1);
    EXPECT_EQ(c.RewardStamps, -1);
    EXPECT_EQ(c.EmoteSeat, -1);
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_FALSE(c.CanStep());
    EXPECT_FALSE(c.HashLine());
    // Stepping without a match is harmless.
    EXPECT_TRUE(c.Step().empty());
}

TEST(LockstepClient, StartLineBuildsTheMatchAndReadsEveryField) {
    LockstepClient c;
    EXPECT_EQ(c.Handle(StartLine("start", 1) + " oni,robe,HALL,- fox,-,-,lamp"), "start");
    ASSERT_TRUE(c.Match());
    EXPECT_EQ(c.Match()->Hash(), Match(Seed, Deck0, Deck1).Hash());
    EXPECT_EQ(c.Match()->Tick, 0);
    EXPECT_EQ(*c.MatchId(), "m7");
    EXPECT_EQ(*c.Token(), "tok-1");
    EXPECT_EQ(c.Seed(), Seed);
    EXPECT_EQ(c.You(), 1);
    EXPECT_EQ(c.Delay(), 3);
    EXPECT_EQ(c.Decks[0], Deck0);
    EXPECT_EQ(c.Decks[1], Deck1);
    EXPECT_EQ(c.Names[0], "Aiko");
    EXPECT_EQ(c.Names[1], "Ren");
    EXPECT_TRUE(c.HasLooks());
    // "HALL" and "-" both come out as empty strings: upper-case letters do not survive in a look,
    // and "-" marks an empty slot.
    EXPECT_EQ(c.Looks[0], (std::array<std::string, 4>{"oni", "robe", "", ""}));
    EXPECT_EQ(c.Looks[1], (std::array<std::string, 4>{"fox", "", "", "lamp"}));
    EXPECT_EQ(c.Latest(), -1);

    // A holder of the old match keeps it alive when the next start replaces it.
    const auto held = c.Match();
    c.Handle(Wire::Start("start", "m8", 99, 0, 0, "t", Deck1, Deck0, "a", "b"));
    // Compares pointers, not contents: a start line must build a new Match object instead of
    // resetting the one that others may still hold.
    EXPECT_NE(c.Match(), held);
    EXPECT_EQ(held->Hash(), Match(Seed, Deck0, Deck1).Hash());
}

TEST(LockstepClient, LooksNeedBothWords) {
    struct Case {
        std::string line;
        bool hasLooks;
    };
    // Looks are taken only when both words are there. A start line has ten words, so it needs
    // twelve; a resume line has twelve, so it needs fourteen. Words beyond that are ignored.
    const Case cases[] = {
        {StartLine(), false},
        {StartLine() + " oni,a,b,c", false}, // 11 words
        {StartLine() + " oni,a,b,c x,y,z,w", true},
        {StartLine() + " oni,a,b,c x,y,z,w extra", true},
        {ResumeLine(0, "-") + " oni,a,b,c", false}, // 13 words
        {ResumeLine(0, "-") + " oni,a,b,c x,y,z,w", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        LockstepClient c;
        // Looks from an earlier start are put in place first, so a line without both words has to
        // clear them and cannot pass just by leaving the fields alone.
        c.Handle(StartLine() + " old,a,b,c old,a,b,c");
        c.Handle(k.line);
        EXPECT_EQ(c.HasLooks(), k.hasLooks);
        if (k.hasLooks) {
            EXPECT_EQ(c.Looks[0][0], "oni");
            EXPECT_EQ(c.Looks[1][0], "x");
        } else {
            EXPECT_EQ(c.Looks[0], (std::array<std::string, 4>{}));
            EXPECT_EQ(c.Looks[1], (std::array<std::string, 4>{}));
        }
    }
}

// Lines read after a start line: each gives its verb back and changes exactly its own fields.
TEST(LockstepClient, ReadsEachServerVerb) {
    using Check = std::function<void(const LockstepClient&)>;
    struct Case {
        // All are handled in order after a start line. The earlier ones set up state that the last
        // one must change or leave alone.
        std::vector<std::string> lines;
        std::string verb; // of the last line
        Check check;
    };
    // Missing words have their own meaning here. "update" alone gives 0, which differs from the -1
    // of no update line, and "denied 4" falls back to the text "denied". Otherwise the reason is
    // everything from the third word on, with underscores turned into spaces: "not_enough
    // energy_now" reads "not enough energy now". An end reason with no named value, such as 77, is
    // kept as its number.
    const Case cases[] = {
        {{"end 1 3"},
         "end",
         [](auto& c) {
             EXPECT_EQ(c.Winner(), 1);
             EXPECT_EQ(c.Reason(), EndReason::Tiebreaker);
         }},
        {{"end -1 77"}, "end", [](auto& c) { EXPECT_EQ(static_cast<int>(c.Reason()), 77); }},
        {{"pong 123456789012 77"},
         "pong",
         [](auto& c) {
             // The value does not fit in 32 bits, so the echoed time has to be read as a 64-bit
             // number.
             EXPECT_EQ(c.PongMs(), 123456789012);
             EXPECT_EQ(c.ServerTickAtPong(), 77);
         }},
        {{"desync", "desync 100 ab"}, "desync", [](auto& c) { EXPECT_EQ(c.Desyncs(), 2); }},
        {{"peer gone"}, "peer", [](auto& c) { EXPECT_TRUE(c.OpponentAway()); }},
        {{"peer gone", "peer"}, "peer", [](auto& c) { EXPECT_FALSE(c.OpponentAway()); }},
        {{"peer gone", "peer back"}, "peer", [](auto& c) { EXPECT_FALSE(c.OpponentAway()); }},
        {{"peer GONE"}, "peer", [](auto& c) { EXPECT_FALSE(c.OpponentAway()); }},
        {{"denied"}, "denied", [](auto& c) { EXPECT_EQ(*c.LastDenied(), "denied"); }},
        {{"denied 4"}, "denied", [](auto& c) { EXPECT_EQ(*c.LastDenied(), "denied"); }},
        {{"denied 4 unknown_match"}, "denied", [](auto& c) { EXPECT_EQ(*c.LastDenied(), "unknown match"); }},
        {{"denied 4 unknown match"}, "denied", [](auto& c) { EXPECT_EQ(*c.LastDenied(), "unknown match"); }},
        {{"denied x not_enough energy_now"},
         "denied",
         [](auto& c) { EXPECT_EQ(*c.LastDenied(), "not enough energy now"); }},
        {{"emote 1 Wave!"},
         "emote",
         [](auto& c) {
             EXPECT_EQ(c.EmoteSeat, 1);
             EXPECT_EQ(c.Emote, "ave");
         }},
        {{"emote 0 bow", "emote 1"},
         "emote",
         [](auto& c) {
             // The second line lacks its emote word, so it is ignored as a whole: the seat stays 0
             // and does not become 1 beside the old "bow".
             EXPECT_EQ(c.EmoteSeat, 0);
             EXPECT_EQ(c.Emote, "bow");
         }},
        {{"update"}, "update", [](auto& c) { EXPECT_EQ(c.UpdateRules(), 0); }},
        {{"update 3"}, "update", [](auto& c) { EXPECT_EQ(c.UpdateRules(), 3); }},
        {{"tick 4"},
         "tick",
         [](auto& c) {
             EXPECT_EQ(c.Latest(), 4);
             EXPECT_TRUE(Upcoming(c).empty());
         }},
        {{"tick 4 -"},
         "tick",
         [](auto& c) {
             EXPECT_EQ(c.Latest(), 4);
             EXPECT_TRUE(Upcoming(c).empty());
         }},
        {{"tick 4 0,1,2,3;1,5,6,7"},
         "tick",
         [](auto& c) {
             // Plays are separated by ";" and each one is seat, card, x, y.
             EXPECT_EQ(Upcoming(c), (std::vector<PlayInput>{{0, 1, 2, 3}, {1, 5, 6, 7}}));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lines.back());
        LockstepClient c;
        c.Handle(StartLine());
        std::string verb;
        for (const std::string& line : k.lines) verb = c.Handle(line);
        EXPECT_EQ(verb, k.verb);
        k.check(c);
    }
}

TEST(LockstepClient, OtherVerbsAndEmptyLinesChangeNothing) {
    // Verbs are case-sensitive, so "TICK 5" and "Start" count as unknown here. "hash 100 ab" has
    // the form of a line that the client sends, and reading one must do nothing either.
    for (const char* line :
         {"queued", "", "   ", "hello there", "wat 1 2", "TICK 5", "Start", "hash 100 ab"}) {
        SCOPED_TRACE(line);
        LockstepClient c;
        c.Handle(StartLine());
        const std::uint64_t hash = c.Match()->Hash();
        // An unknown verb is still returned to the caller. Taking element 0 relies on Split giving
        // at least one word even for an empty line.
        EXPECT_EQ(c.Handle(line), Wire::Split(line)[0]);
        EXPECT_EQ(c.Latest(), -1);
        EXPECT_EQ(c.Match()->Hash(), hash);
        EXPECT_TRUE(Upcoming(c).empty());
        EXPECT_FALSE(c.LastDenied());
        EXPECT_EQ(c.Winner(), -2);
    }
}

TEST(LockstepClient, RewardLineReflectsThatLineAlone) {
    struct Reward {
        // The members are not in the order of the line, which runs trophies, coins, chest,
        // trophies now. "reward 30 120 taiko 1530" therefore becomes {30, 1530, 120, "taiko",
        // ...}.
        int trophies, now;
        std::int64_t coins;
        std::string chest;
        bool capped;
        int stamps, stampsTotal, firstWin, rally, rallyGems, welcome;
        std::vector<std::string> newCards;
        bool welcomeChest;
    };
    struct Case {
        std::string line;
        Reward r;
    };
    // The cases grow word by word to show the default of each missing field: -1 for stamps, 0 for
    // the other numbers, false or empty for the rest. Only "1" sets the capped flag, so "yes"
    // reads as false. The 9000000000 coins need 64 bits. A "-" gives an empty chest or card list,
    // and new card names keep their upper-case letters.
    const Case cases[] = {
        {"reward 30 120 taiko 1530", {30, 1530, 120, "taiko", false, -1, 0, 0, 0, 0, 0, {}, false}},
        {"reward -25 0 - 980", {-25, 980, 0, "", false, -1, 0, 0, 0, 0, 0, {}, false}},
        {"reward 1 9000000000 - 5 1", {1, 5, 9000000000, "", true, -1, 0, 0, 0, 0, 0, {}, false}},
        {"reward 1 2 odd 5 0 3", {1, 5, 2, "odd", false, 3, 0, 0, 0, 0, 0, {}, false}},
        {"reward 1 2 golden 5 yes 3 12 20 5", {1, 5, 2, "golden", false, 3, 12, 20, 5, 0, 0, {}, false}},
        {"reward 1 2 mikoshi 5 0 3 12 20 5 50 100 kappa,oni 1",
         {1, 5, 2, "mikoshi", false, 3, 12, 20, 5, 50, 100, {"kappa", "oni"}, true}},
        {"reward 1 2 - 5 0 3 12 20 5 50 100 - 0", {1, 5, 2, "", false, 3, 12, 20, 5, 50, 100, {}, false}},
        {"reward 1 2 - 5 0 3 12 20 5 50 100 Kappa",
         {1, 5, 2, "", false, 3, 12, 20, 5, 50, 100, {"Kappa"}, false}},
    };
    // Each line follows a full reward line, so any field it leaves off must fall back, not linger.
    const std::string full = "reward 9 9 taiko 9 1 9 9 9 9 9 9 tengu 1";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        LockstepClient c;
        c.Handle(full);
        EXPECT_EQ(c.Handle(k.line), "reward");
        EXPECT_TRUE(c.HasReward);
        EXPECT_EQ(c.RewardTrophies, k.r.trophies);
        EXPECT_EQ(c.RewardTrophiesNow, k.r.now);
        EXPECT_EQ(c.RewardCoins, k.r.coins);
        EXPECT_EQ(c.RewardChest, k.r.chest);
        EXPECT_EQ(c.RewardCapped, k.r.capped);
        EXPECT_EQ(c.RewardStamps, k.r.stamps);
        EXPECT_EQ(c.RewardStampsTotal, k.r.stampsTotal);
        EXPECT_EQ(c.RewardFirstWin, k.r.firstWin);
        EXPECT_EQ(c.RewardRally, k.r.rally);
        EXPECT_EQ(c.RewardRallyGems, k.r.rallyGems);
        EXPECT_EQ(c.RewardWelcome, k.r.welcome);
        EXPECT_EQ(c.RewardNewCards, k.r.newCards);
        EXPECT_EQ(c.RewardWelcomeChest, k.r.welcomeChest);
    }
}

TEST(LockstepClient, StartClearsOnlyTheRoundScopedState) {
    LockstepClient c;
    c.Handle(StartLine());
    c.Handle("reward 30 120 taiko 1530 1 4 12 20 5 50 100 kappa 1");
    c.Handle("peer gone");
    c.Handle("emote 1 bow");
    c.Handle("desync");
    c.Handle("denied 1 too_slow");
    c.Handle("update 2");
    c.Handle("pong 55 10");
    c.Handle("end 1 2");
    // Raises Latest to 30 and buffers a play, so that the -1 and the empty buffer expected after
    // the second start show a real reset.
    c.Handle("tick 30 0,1,2,3");
    c.Handle(StartLine());

    // HasReward drops to false while trophies, coins and chest keep their old values, so those
    // fields belong to the current match only while the flag is set.
    EXPECT_FALSE(c.HasReward);
    EXPECT_EQ(c.RewardStamps, -1);
    EXPECT_EQ(c.RewardWelcome, 0);
    EXPECT_TRUE(c.RewardNewCards.empty());
    EXPECT_FALSE(c.RewardWelcomeChest);
    EXPECT_FALSE(c.OpponentAway());
    EXPECT_EQ(c.EmoteSeat, -1);
    EXPECT_EQ(c.Latest(), -1);
    EXPECT_EQ(c.Winner(), -2);
    EXPECT_TRUE(Upcoming(c).empty());
    // Kept across matches.
    EXPECT_EQ(c.RewardTrophies, 30);
    EXPECT_EQ(c.RewardCoins, 120);
    EXPECT_EQ(c.RewardChest, "taiko");
    EXPECT_EQ(c.RewardTrophiesNow, 1530);
    EXPECT_TRUE(c.RewardCapped);
    EXPECT_EQ(c.RewardStampsTotal, 12);
    EXPECT_EQ(c.RewardRallyGems, 50);
    EXPECT_EQ(c.Emote, "bow");
    EXPECT_EQ(c.Desyncs(), 1);
    EXPECT_EQ(*c.LastDenied(), "too slow");
    EXPECT_EQ(c.UpdateRules(), 2);
    EXPECT_EQ(c.PongMs(), 55);
    EXPECT_EQ(c.ServerTickAtPong(), 10);
    // The reason outlives the match although Winner is back at -2, so it says something about the
    // current match only once an end line has arrived.
    EXPECT_EQ(c.Reason(), EndReason::OvertimeTower);
}

TEST(LockstepClient, StepsOnlyThroughPublishedTicks) {
    LockstepClient c;
    c.Handle(StartLine());
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_FALSE(c.CanStep());
    c.Handle("tick 0");
    // Behind is Latest + 1 - Tick, the number of published ticks not yet stepped: here 0 + 1 - 0 =
    // 1.
    EXPECT_EQ(c.Behind(), 1);
    EXPECT_TRUE(c.CanStep());
    c.Step();
    EXPECT_EQ(c.Match()->Tick, 1);
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_FALSE(c.CanStep());

    // Ticks 1 to 3 published at once; a late line for an earlier tick only adds its plays.
    c.Handle("tick 1");
    c.Handle("tick 3");
    // A tick line publishes every tick up to its own, even those without a line: 3 + 1 - 1 = 3
    // ticks can now be stepped.
    EXPECT_EQ(c.Behind(), 3);
    c.Handle("tick 2 1,5,6,7");
    // Latest only moves forward, so the late line for tick 2 leaves it at 3.
    EXPECT_EQ(c.Latest(), 3);
    EXPECT_EQ(c.Behind(), 3);
    EXPECT_EQ(Upcoming(c), std::vector<PlayInput>{PlayInput(1, 5, 6, 7)});
    // A repeated line for a tick publishes nothing new.
    c.Handle("tick 3");
    EXPECT_EQ(c.Behind(), 3);
    while (c.CanStep()) c.Step();
    EXPECT_EQ(c.Match()->Tick, 4);
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_TRUE(Upcoming(c).empty());
}

TEST(LockstepClient, AppliesEachTicksPlaysInArrivalOrderAtThatTick) {
    LockstepClient c;
    c.Handle(StartLine());
    const PlayInput play = OpeningPlay(*c.Match());
    const PlayInput refused(0, play.Card, 4, 30); // enemy side: refused by the match, no event
    // Two lines for the same tick must add up, with the second appended after the first and not
    // replacing it.
    c.Handle(Wire::Tick(2, std::vector<PlayInput>{refused}));
    c.Handle(Wire::Tick(2, std::vector<PlayInput>{play}));
    EXPECT_EQ(Upcoming(c), (std::vector<PlayInput>{refused, play}));

    // The same plays stepped on a local match give the same state.
    Match local(Seed, Deck0, Deck1);
    for (int t = 0; t <= 2; ++t) {
        ASSERT_TRUE(c.CanStep());
        const auto& events = c.Step();
        EXPECT_EQ(HasCardPlayed(events, play.Card), t == 2) << "tick " << t;
        // The refused play is given to the local match as well, in the same position, so both
        // matches receive identical input on tick 2.
        const std::vector<PlayInput> due =
            t == 2 ? std::vector<PlayInput>{refused, play} : std::vector<PlayInput>{};
        local.Step(due);
        EXPECT_EQ(c.Match()->Hash(), local.Hash());
    }
    EXPECT_EQ(c.Match()->Players[0].Energy, local.Players[0].Energy);
    // Equal energies would also be seen if neither match had charged for the card, so the local
    // one is held below a bound as well.
    EXPECT_LT(local.Players[0].Energy, Match(Seed, Deck0, Deck1).Players[0].Energy + 3 * 20);
}

TEST(LockstepClient, KeepsLatePlaysAndPlaysBeforeAnyStart) {
    LockstepClient c;
    c.Handle("tick 0 0,1,2,3");
    c.Handle("tick 5");
    // Without a match there is nothing to be behind, so this is 0 even though tick 5 has been
    // read.
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_FALSE(c.CanStep());
    c.Handle(StartLine());
    EXPECT_TRUE(Upcoming(c).empty());
    EXPECT_EQ(c.Latest(), -1);

    // A play for a tick already stepped is kept but never applied.
    c.Handle("tick 0");
    c.Step();
    const std::uint64_t hash = c.Match()->Hash();
    c.Handle("tick 0 0,1,2,3");
    // The match is already at tick 1, so stepping no longer reaches this play. It is still there
    // after the next step, which means that Upcoming can list plays older than the match's tick.
    EXPECT_EQ(Upcoming(c).size(), 1u);
    EXPECT_FALSE(c.CanStep());
    c.Handle("tick 1");
    c.Step();
    Match local(Seed, Deck0, Deck1);
    local.Step();
    local.Step();
    EXPECT_EQ(c.Match()->Hash(), local.Hash());
    EXPECT_NE(c.Match()->Hash(), hash);
    EXPECT_EQ(Upcoming(c).size(), 1u);
}

TEST(LockstepClient, ResumeReplaysTheLogSilently) {
    Match local(Seed, Deck0, Deck1);
    const PlayInput first = OpeningPlay(local);
    std::vector<TimedInput> log = {TimedInput(10, first)};
    // The second play is chosen where it will be legal: the first play of a card still in hand at 200.
    Match probe = local.Clone();
    // The probe is a clone, so local stays at tick 0 for the real run below. It must receive the
    // first play at tick 10, or its hand at tick 200 could differ from the one local will have.
    for (int t = 0; t < 200; ++t)
        probe.Step(t == 10 ? std::vector<PlayInput>{first} : std::vector<PlayInput>{});
    const PlayInput second(1, probe.Players[1].Hand[1], 13, 22);
    ASSERT_FALSE(probe.CheckPlay(second).has_value()) << *probe.CheckPlay(second);
    log.push_back(TimedInput(200, second));

    for (int t = 0; t < 250; ++t) {
        std::vector<PlayInput> due;
        for (const TimedInput& e : log)
            if (e.Tick == t) due.push_back(e.Input);
        const auto& events = local.Step(due);
        if (!due.empty()) {
            // Checks that each logged play is accepted. If the match refused them, the replay
            // could agree with local without showing that the log was applied at the right ticks.
            ASSERT_TRUE(HasCardPlayed(events, due[0].Card)) << "tick " << t;
        }
    }

    LockstepClient c;
    c.Handle(StartLine());
    c.Handle("tick 40 0,1,2,3"); // dropped with the old match
    EXPECT_EQ(c.Handle(ResumeLine(250, Wire::Log(log))), "resume");
    EXPECT_EQ(c.Match()->Tick, 250);
    EXPECT_EQ(c.Match()->Hash(), local.Hash());
    // A match with no plays must hash differently after the same 250 ticks, otherwise a client
    // that ignored the log would pass too.
    EXPECT_NE(c.Match()->Hash(), [] {
        Match plain(Seed, Deck0, Deck1);
        for (int t = 0; t < 250; ++t) plain.Step();
        return plain.Hash();
    }());
    // The server tick is the next one to run, so the last published tick is one less: 250 - 1 =
    // 249, which leaves Behind at 249 + 1 - 250 = 0.
    EXPECT_EQ(c.Latest(), 249);
    EXPECT_EQ(c.Behind(), 0);
    EXPECT_FALSE(c.CanStep());
    EXPECT_FALSE(c.HashLine());
    EXPECT_TRUE(Upcoming(c).empty());
    // Live stepping goes on from there.
    c.Handle("tick 250");
    EXPECT_TRUE(c.CanStep());
}

TEST(LockstepClient, ResumeAtTickZeroAndPastTheEnd) {
    LockstepClient c;
    c.Handle(ResumeLine(0, "-"));
    EXPECT_EQ(c.Match()->Tick, 0);
    EXPECT_EQ(c.Latest(), -1);
    EXPECT_EQ(c.Behind(), 0);

    // The replay stops where the match ends, however far the server claims to be.
    c.Handle(ResumeLine(2000000000, "-"));
    EXPECT_TRUE(c.Match()->Ended);
    EXPECT_LE(c.Match()->Tick, Match::EndTicks);
    EXPECT_FALSE(c.CanStep());
    // Behind compares ticks alone and stays positive after the match has ended. A catch-up loop
    // must therefore test CanStep, or it would not finish.
    EXPECT_GT(c.Behind(), 0);

    // The largest tick a line can name, before the first step: one more than an int holds.
    c.Handle(StartLine());
    c.Handle("tick 2147483647");
    // Latest + 1 - Tick would be 2147483648 here, so the result is capped at the largest int
    // instead of overflowing.
    EXPECT_EQ(c.Behind(), 2147483647);
    EXPECT_TRUE(c.CanStep());
}

// A server tick below zero is a number like any other: nothing is replayed, the log waits in the
// buffer, and the first tick line that reaches the match's tick lets it step.
TEST(LockstepClient, ResumeBeforeTickZeroKeepsTheLogForLiveSteps) {
    struct Case {
        int serverTick;
        int behind;
    };
    // Behind equals the server tick: for -5, Latest is -6 and -6 + 1 - 0 = -5. With -2147483647,
    // Latest is -2147483648, the lowest int, so no smaller server tick can be accepted.
    const Case cases[] = {{-1, -1}, {-5, -5}, {-2147483647, -2147483647}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.serverTick);
        LockstepClient c;
        // Each log entry is the tick followed by seat, card, x and y. The first entry is thus seat
        // 1's play for tick 0 and the second is seat 0's play for tick 3.
        EXPECT_EQ(c.Handle(ResumeLine(k.serverTick, "0,1,2,3,4;3,0,5,6,7")), "resume");
        EXPECT_EQ(c.Match()->Tick, 0);
        EXPECT_EQ(c.Latest(), k.serverTick - 1);
        EXPECT_EQ(c.Behind(), k.behind);
        EXPECT_FALSE(c.CanStep());
        EXPECT_EQ(Upcoming(c), (std::vector<PlayInput>{{1, 2, 3, 4}, {0, 5, 6, 7}}));
        c.Handle("tick 0");
        EXPECT_EQ(c.Latest(), 0);
        EXPECT_TRUE(c.CanStep());
        c.Step();
        // Stepping tick 0 removes just that tick's play; the one for tick 3 goes on waiting.
        EXPECT_EQ(Upcoming(c), (std::vector<PlayInput>{{0, 5, 6, 7}}));
    }
}

TEST(LockstepClient, HashLineOnlyAtMultiplesOfOneHundred) {
    LockstepClient c;
    c.Handle(StartLine());
    // Publishes ticks 0 to 250 at once, enough for the loop below to reach tick 201 and pass both
    // 100 and 200.
    c.Handle("tick 250");
    Match local(Seed, Deck0, Deck1);
    // Zero is a multiple of 100 too, but a match that has not been stepped has nothing to report.
    EXPECT_FALSE(c.HashLine()) << "tick 0";
    while (c.Match()->Tick < 201) {
        c.Step();
        local.Step();
        const int t = c.Match()->Tick;
        if (t % 100 == 0) {
            EXPECT_EQ(c.HashLine(), "hash " + std::to_string(t) + " " + Wire::Hex(local.Hash()));
        } else {
            EXPECT_FALSE(c.HashLine()) << "tick " << t; // 99 and 150 among them
        }
    }
}

// Bad lines raise an error with a message; what was read before the bad word is kept, nothing else.
TEST(LockstepClient, MalformedLinesThrowAndLeaveTheirPrefixRead) {
    using Check = std::function<void(const LockstepClient&, const std::shared_ptr<Match>&)>;
    struct Case {
        std::string line;
        Check check; // with the match that was current before the line
    };
    // These values come from the "tick 5 0,1,2,3" line that every case reads first. A bad tick
    // line must not raise Latest or buffer part of its plays.
    const auto unchanged = [](const LockstepClient& c, const std::shared_ptr<Match>& before) {
        EXPECT_EQ(c.Match(), before);
        EXPECT_EQ(c.Latest(), 5);
        EXPECT_EQ(Upcoming(c).size(), 1u);
    };
    const std::string start = StartLine();
    const std::string deck0 = Wire::Deck(Deck0), deck1 = Wire::Deck(Deck1);
    const auto untouched = [&](const LockstepClient& c, const std::shared_ptr<Match>& before) {
        unchanged(c, before);
        EXPECT_EQ(c.MatchId(), "m7");
        EXPECT_EQ(c.Token(), "tok-1");
        EXPECT_EQ(c.You(), 0);
        EXPECT_EQ(c.Seed(), Seed);
        EXPECT_EQ(c.Delay(), 3);
        EXPECT_EQ(c.Decks[0], Deck0);
        EXPECT_EQ(c.Decks[1], Deck1);
        EXPECT_EQ(c.Names[0], "Aiko");
        EXPECT_EQ(c.Names[1], "Ren");
        EXPECT_EQ(c.Match()->Tick, 0);
    };
    // A resume of another match, id and token, with the given server tick and log words.
    const auto ResumeLineOf = [&](std::string_view id, std::string_view token, std::string_view tick,
                                  std::string_view log) {
        // Seed, seat, delay and deck order all differ from those of StartLine, so a single field
        // taken over from a refused line would show up in the untouched check.
        return Wire::Start("resume", id, 1, 1, 0, token, Deck1, Deck0, "a", "b") + " " + std::string(tick) +
               " " + std::string(log);
    };
    // Simple lines are stored word by word: "end 1" sets the winner and then fails on the missing
    // reason, and "reward 1 2 -" has already set HasReward and the coins. Tick, emote, start and
    // resume lines take effect as a whole or not at all. "tick  6" fails because two spaces
    // enclose an empty word, the trailing ";" because it leaves an empty play, and
    // 9223372036854775808 because it is one more than 64 signed bits hold.
    const Case cases[] = {
        {"tick", unchanged},
        {"tick x", unchanged},
        {"tick  6", unchanged},
        {"tick 6 0,1,2", unchanged},
        {"tick 6 0,1,2,3;", unchanged},
        {"tick 99999999999 -", unchanged},
        {"tick " + std::string(1 << 20, '7'), unchanged},
        {"emote x bow",
         [](auto& c, auto&) {
             EXPECT_EQ(c.EmoteSeat, -1);
             EXPECT_EQ(c.Emote, "");
         }},
        {"update 1.5", [](auto& c, auto&) { EXPECT_EQ(c.UpdateRules(), -1); }},
        {"end 1", [](auto& c, auto&) { EXPECT_EQ(c.Winner(), 1); }},
        {"end", [](auto& c, auto&) { EXPECT_EQ(c.Winner(), -2); }},
        {"pong 77",
         [](auto& c, auto&) {
             EXPECT_EQ(c.PongMs(), 77);
             EXPECT_EQ(c.ServerTickAtPong(), 0);
         }},
        {"pong 9223372036854775808 1", [](auto& c, auto&) { EXPECT_EQ(c.PongMs(), -1); }},
        {"reward 1 2 -",
         [](auto& c, auto&) {
             EXPECT_TRUE(c.HasReward);
             EXPECT_EQ(c.RewardCoins, 2);
         }},
        {"reward 1 2 - 4 0 x", [](auto& c, auto&) { EXPECT_EQ(c.RewardTrophiesNow, 4); }},
        // A start or resume line refused anywhere changes nothing: the match, its id, token,
        // seat, seed, decks, names and buffer all stay as the last good line left them.
        {"start m9 1 0 0 t2 " + deck0 + " " + deck1 + " a", untouched},
        {"start m9 -1 0 0 t2 " + deck0 + " " + deck1 + " a b", untouched},
        {"start m9 1 2 0 t2 " + deck0 + " " + deck1 + " a b", untouched},
        {"start m9 1 0 0 t2 0,1,3,4,17,6,20 " + deck1 + " a b", untouched},
        {"start m9 1 0 0 t2 " + deck0 + " 5,3,2,11,9,18,20,24 a b", untouched},
        {"start m9 1 0 0 t2 " + deck0 + " 5,3,2,11,9,18,20,25 a b", untouched},
        {"start m9 1 0 0 t2 " + deck0 + ",1 " + deck1 + " a b", untouched},
        {"start m9 1 0 0 t2 - " + deck1 + " a b", untouched},
        {ResumeLineOf("m9", "t2", "x", "-"), untouched},
        // One less than the lowest tick has no number.
        {ResumeLineOf("m9", "t2", "-2147483648", "-"), untouched},
        {Wire::Start("resume", "m9", 1, 1, 0, "t2", Deck0, Deck1, "a", "b") + " 30", untouched},
        {ResumeLineOf("m9", "t2", "30", "1,0,1,2"), untouched},
    };
    for (const Case& k : cases) {
        // One case is about a megabyte long, so the trace shows only the beginning of the line.
        SCOPED_TRACE(k.line.substr(0, 120));
        LockstepClient c;
        c.Handle(start);
        c.Handle("tick 5 0,1,2,3");
        const auto before = c.Match();
        try {
            c.Handle(k.line);
            // Records the failure without leaving the test, so the state check after the try block
            // still runs for this line.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()), "");
            // The message must stay short even for the megabyte line, so it cannot quote the whole
            // of a bad word.
            EXPECT_LT(std::string(e.what()).size(), 200u);
        }
        k.check(c, before);
    }
}

TEST(LockstepClient, BadDeckReportsTheMatchsOwnMessage) {
    LockstepClient c;
    const std::string deck1 = Wire::Deck(Deck1);
    // The deck has three cards. The text expected is the one the match gives for a bad deck, so
    // the client has to pass it on unchanged.
    EXPECT_TRUE(Testing::ThrowsInvalidArgument([&] { c.Handle("start m 1 0 0 t 0,1,3 " + deck1 + " a b"); },
                                               "A deck has exactly 8 cards"));
    // A refused first start leaves the client with no match at all, not with one that is half
    // built.
    EXPECT_FALSE(c.Match());
    EXPECT_TRUE(Testing::ThrowsInvalidArgument(
        [&] { c.Handle("start m 1 0 0 t 0,1,3,4,17,6,20,24 " + deck1 + " a b"); },
        "Card 24 cannot be in a deck"));
}

} // namespace
} // namespace Quildor::Sim::Net
