/*
 * Runs matches through Step and checks what a tick does: which plays are taken, how entities
 * update one after another, and how deaths, crowns, energy and the clock are settled. A test
 * stages a position by writing match, player or entity fields, steps, then reads the fields and
 * events left behind. The event list holds the last step only, so it is read before stepping again
 * or gathered by StepN. Steps add and remove entities, so tests mostly keep an id across them and
 * look the entity up again.
 */
#include <array>
#include <climits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/IntMath.h"
#include "tests/sim/RulesFixture.h"

namespace Quildor::Sim {
namespace {

using namespace Testing;

// Seed 12345 deals seat 0 the hand (kasa-obake, hanabi, kamaitachi, yosuzume) and seat 1
// (kappa, tsutsu, kaze, hanabi); both start with 5000 milli-energy.
constexpr int KasaObake = 4, Hanabi = 20, Kamaitachi = 1, Yosuzume = 2, Kappa = 3, Tsutsu = 18;

TEST(TickLoopStep, FirstStepOfReferenceMatch) {
    Match m = NewMatch();
    const auto& events = m.Step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m.Tick, 1);
    EXPECT_EQ(m.Players[0].Energy, 5020);
    EXPECT_EQ(m.Players[1].Energy, 5020);
    // The hash catches changes in the hashed state that the checks above do not look at. A rule
    // change that alters the first tick of this seed has to update the literal on purpose.
    EXPECT_EQ(Hex(m.Hash()), "fd4806fce26553bd");
}

TEST(TickLoopStep, AfterTheEndNothingChanges) {
    Match m = NewMatch();
    m.Step();
    // The flag alone stops the match. The play below would be legal on a running one, so an
    // unchanged hash shows that it was not even tried.
    m.Ended = true;
    const std::uint64_t before = m.Hash();
    const PlayInput play(0, Kamaitachi, 4, 10);
    const auto& events = m.Step(std::span<const PlayInput>(&play, 1));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m.Tick, 1);
    EXPECT_EQ(m.Hash(), before);
}

TEST(TickLoopStep, EventListIsReusedAndRefilled) {
    Match m = NewMatch();
    Play(m, 0, "kamaitachi", 4, 10);
    // The address is kept to show that Step refills one list owned by the match. Anyone who needs
    // events for longer than one step has to copy them.
    const std::vector<SimEvent>* list = &m.Events();
    EXPECT_EQ(m.Events().size(), 4u); // played, then three spawned
    m.Step();
    EXPECT_EQ(&m.Events(), list);
    EXPECT_TRUE(m.Events().empty());
}

// One play, the energy the seats hold when it is tried, and the answer expected from CheckPlay. An
// empty reason means the play is allowed.
struct Refusal {
    const char* name;
    PlayInput play;
    std::optional<std::string_view> reason;
    int energy = 5000;
};

// How a case reads in a failure's "GetParam() = ..." and in the list of tests.
void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name << ": seat " << r.play.Player << " plays card " << r.play.Card << " at (" << r.play.CellX
         << ", " << r.play.CellY << ") with " << r.energy << " energy, ";
    if (r.reason)
        *out << "refused: " << *r.reason;
    else
        *out << "allowed";
}

class CheckPlayCases : public ::testing::TestWithParam<Refusal> {};

// Asks CheckPlay first and then hands the same play to Step, so the two cannot drift apart: a play
// reported as refused must do nothing, and one reported as allowed must be carried out.
TEST_P(CheckPlayCases, AnswersAndStepAgrees) {
    const Refusal& c = GetParam();
    Match m = NewMatch();
    // Both seats get the amount, so a case may use either seat, or one that does not exist,
    // without indexing by it.
    m.Players[0].Energy = c.energy;
    m.Players[1].Energy = c.energy;
    EXPECT_EQ(m.CheckPlay(c.play), c.reason);
    // Step applies the same test: a refused play leaves the match as a step without plays would.
    Match plain = m.Clone();
    // The clone was taken after the energy was set and before either match stepped, so the play is
    // the only difference between the two hashes.
    plain.Step();
    const auto& events = m.Step(std::span<const PlayInput>(&c.play, 1));
    if (c.reason) {
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(m.Hash(), plain.Hash());
    } else {
        ASSERT_FALSE(events.empty());
        // The card event comes before anything else the tick emits, including the units it spawns.
        EXPECT_EQ(events[0].Kind, EventKind::CardPlayed);
    }
}

// Cases that break several rules fix the order of the checks: INT_MIN everywhere answers for the
// seat, a card of INT_MAX answers before its cell, and the cell (-1, 99) without energy answers
// for the energy. Kamaitachi costs 3000, so 2999 is refused and 3000 allowed. Cells off the arena
// are tried one past each edge: -1, column 18 and row 32. The spell has to be on the arena but is
// free of the side and tower rules, even on the enemy hall.
INSTANTIATE_TEST_SUITE_P(
    Plays, CheckPlayCases,
    ::testing::Values(Refusal{"legal_unit", {0, Kamaitachi, 4, 10}, std::nullopt},
                      Refusal{"seat_minus_one", {-1, Kamaitachi, 4, 10}, "no such player"},
                      Refusal{"seat_two", {2, Kamaitachi, 4, 10}, "no such player"},
                      Refusal{"seat_int_min", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, "no such player"},
                      Refusal{"card_minus_one", {0, -1, 4, 10}, "no such card"},
                      Refusal{"card_25", {0, 25, 4, 10}, "no such card"},
                      Refusal{"card_int_max", {1, INT_MAX, INT_MAX, INT_MAX}, "no such card"},
                      Refusal{"card_in_queue", {0, Kappa, 4, 10}, "card not in hand"},
                      Refusal{"hidden_card", {0, 24, 4, 10}, "card not in hand"},
                      Refusal{"other_seats_card", {0, Tsutsu, 4, 10}, "card not in hand"},
                      Refusal{"too_little_energy", {0, Kamaitachi, 4, 10}, "not enough energy", 2999},
                      Refusal{"just_enough_energy", {0, Kamaitachi, 4, 10}, std::nullopt, 3000},
                      Refusal{"energy_before_cell", {0, Kamaitachi, -1, 99}, "not enough energy", 0},
                      Refusal{"column_minus_one", {0, Kamaitachi, -1, 10}, "off the arena"},
                      Refusal{"column_18", {0, Kamaitachi, 18, 10}, "off the arena"},
                      Refusal{"row_minus_one", {0, Kamaitachi, 4, -1}, "off the arena"},
                      Refusal{"row_32", {0, Kamaitachi, 4, 32}, "off the arena"},
                      Refusal{"spell_off_arena", {0, Hanabi, INT_MIN, INT_MAX}, "off the arena"},
                      Refusal{"canal_row_15", {0, Kamaitachi, 4, 15}, "not your side"},
                      Refusal{"canal_row_16", {1, Kappa, 4, 16}, "not your side"},
                      Refusal{"closed_pocket", {0, Kamaitachi, 4, 17}, "not your side"},
                      Refusal{"seat1_own_row_17", {1, Kappa, 4, 17}, std::nullopt},
                      Refusal{"seat1_closed_pocket", {1, Kappa, 4, 14}, "not your side"},
                      Refusal{"own_guard_centre", {0, Kamaitachi, 3, 6}, "on a tower"},
                      Refusal{"own_guard_corner", {0, Kamaitachi, 2, 5}, "on a tower"},
                      Refusal{"beside_own_guard", {0, Kamaitachi, 1, 6}, std::nullopt},
                      Refusal{"own_captain", {0, Kamaitachi, 7, 1}, "on a tower"},
                      Refusal{"beside_own_captain", {0, Kamaitachi, 6, 3}, std::nullopt},
                      Refusal{"seat1_on_guard", {1, Kappa, 14, 25}, "on a tower"},
                      Refusal{"spell_on_canal", {0, Hanabi, 9, 15}, std::nullopt},
                      Refusal{"spell_on_tower", {0, Hanabi, 3, 6}, std::nullopt},
                      Refusal{"spell_on_enemy_hall", {0, Hanabi, 9, 29}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TickLoopPlays, OverMatchRefusesFirst) {
    Match m = NewMatch();
    m.Ended = true;
    // Seat, card and cell are all wrong as well, so this answer shows that the end of the match is
    // tested before them.
    EXPECT_EQ(m.CheckPlay(PlayInput(7, -5, -1, -1)), "match over");
}

TEST(TickLoopPlays, PocketOpensTheTickAfterTheGuardFalls) {
    Match m = NewMatch();
    m.Players[0].Energy = Match::MaxEnergy;
    const PlayInput pocket(0, Kamaitachi, 4, 17);
    ASSERT_EQ(m.CheckPlay(pocket), "not your side");
    // Zero hit points do not remove a tower by themselves; Step settles the death. Until then the
    // lookup still finds the guard and the pocket stays shut.
    m.Get(m.Players[1].GuardIds[0])->Hp = 0;
    // Still on the board inside the tick of its death.
    EXPECT_NE(m.Guard(1, 0), nullptr);
    EXPECT_FALSE(m.PocketOpen(0, 0));
    m.Step();
    EXPECT_EQ(m.Guard(1, 0), nullptr);
    EXPECT_TRUE(m.PocketOpen(0, 0));
    // With the guard of lane 0 gone, seat 0 may also place units on rows 17 to 22 of that lane.
    // Row 23 is already too deep, and column 8 is the last one on this side, since 9 belongs to
    // the other lane.
    EXPECT_EQ(m.CheckPlay(pocket), std::nullopt);
    EXPECT_EQ(m.CheckPlay(PlayInput(0, Kamaitachi, 4, 22)), std::nullopt);
    EXPECT_EQ(m.CheckPlay(PlayInput(0, Kamaitachi, 4, 23)), "not your side");
    EXPECT_EQ(m.CheckPlay(PlayInput(0, Kamaitachi, 9, 17)), "not your side"); // the other lane
    EXPECT_EQ(m.CheckPlay(PlayInput(0, Kamaitachi, 8, 17)), std::nullopt);
}

TEST(TickLoopPlays, PlayPaysRotatesTheHandAndPlacesTheGroup) {
    // The play alone, before the rest of the tick moves anything.
    Match m = NewMatch();
    // TryPlay is called without Step, so there is no refill, no movement and no deployment tick in
    // the numbers below.
    ASSERT_TRUE(MatchRules::TryPlay(m, PlayInput(0, Kamaitachi, 4, 10)));
    const auto& events = m.Events();
    const PlayerState& p = m.Players[0];
    EXPECT_EQ(p.Energy, 5000 - 3000);
    // The card at the front of the queue, kappa, takes the slot the played card left, and the
    // played card goes to the back of the queue. The other three cards keep their slots.
    EXPECT_EQ(p.Hand, (std::array<int, 4>{KasaObake, Hanabi, Kappa, Yosuzume}));
    EXPECT_EQ(p.Queue, (std::array<int, 4>{17, 0, 6, Kamaitachi}));
    const std::vector<SimEvent> expected = {
        {EventKind::CardPlayed, 0, Kamaitachi, 0, 0, 4500, 10500},
        {EventKind::Spawned, 0, 7, Kamaitachi, 0, 0, 0},
        {EventKind::Spawned, 0, 8, Kamaitachi, 0, 0, 0},
        {EventKind::Spawned, 0, 9, Kamaitachi, 0, 0, 0},
    };
    EXPECT_EQ(events, expected);
    // Six towers fill the list of a new match, so the group starts at index 6 and its first id is
    // 7.
    ASSERT_EQ(m.Entities.size(), 9u);
    // The cell (4, 10) has its centre at (4500, 10500). Three units stand at offsets (0, 350),
    // (-350, -250) and (350, -250) from it, the leader in front.
    const int xs[] = {4500, 4150, 4850}, ys[] = {10850, 10250, 10250};
    for (std::size_t i = 0; i < 3; ++i) {
        const Entity& e = m.Entities[6 + i];
        EXPECT_EQ(e.X, xs[i]);
        EXPECT_EQ(e.Y, ys[i]);
        EXPECT_EQ(e.Kind, EntityKind::Unit);
        EXPECT_EQ(e.DeployTicks, Cards::DeployTicks);
        EXPECT_EQ(e.Hp, 280);
        EXPECT_EQ(e.Lane, 0);
    }
    EXPECT_EQ(m.NextId, 10);
}

TEST(TickLoopPlays, TwoPlaysOfOneSeatApplyInOrder) {
    Match m = NewMatch();
    // The second play sees the first one's cost: 5000 - 3000 leaves too little for another three.
    std::vector<PlayInput> plays = {{0, Kamaitachi, 4, 10}, {0, Yosuzume, 6, 10}};
    m.Step(plays);
    EXPECT_EQ(EventsOf(m, EventKind::CardPlayed).size(), 1u);
    // With energy for both, both land, the second paying from what the first left.
    Match rich = NewMatch();
    rich.Players[0].Energy = Match::MaxEnergy;
    rich.Step(plays);
    EXPECT_EQ(EventsOf(rich, EventKind::CardPlayed).size(), 2u);
    // Both costs are paid before the refill of 20, which happens once per tick however many plays
    // there were.
    EXPECT_EQ(rich.Players[0].Energy, 10000 - 3000 - 3000 + 20);
    // A card that left the hand with the first play cannot be played again in the same tick.
    Match twice = NewMatch();
    twice.Players[0].Energy = Match::MaxEnergy;
    plays = {{0, Kamaitachi, 4, 10}, {0, Kamaitachi, 6, 10}};
    twice.Step(plays);
    // After the first play 7000 energy is left, enough for another 3000, so the missing card is
    // the only thing that can refuse the second.
    EXPECT_EQ(EventsOf(twice, EventKind::CardPlayed).size(), 1u);
}

// Seat 0 advances towards higher y and seat 1 towards lower y. Turning only the row offsets around
// keeps the first four units in front for both seats, while unit 0 stays at the lowest x.
TEST(TickLoopPlays, GroupFormationMirrorsRowsNotColumns) {
    struct Case {
        int seat, cellY;
        std::vector<int> xs, ys;
    };
    // Around the centre x of 4500 the columns lie at -750, -250, 250 and 750. The first row is 300
    // ahead: 10500 + 300 = 10800 for seat 0, and 21500 - 300 = 21200 for seat 1.
    const Case cases[] = {
        {0,
         10,
         {3750, 4250, 4750, 5250, 3750, 4250, 4750, 5250},
         {10800, 10800, 10800, 10800, 10200, 10200, 10200, 10200}},
        {1,
         21,
         {3750, 4250, 4750, 5250, 3750, 4250, 4750, 5250},
         {21200, 21200, 21200, 21200, 21800, 21800, 21800, 21800}},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        // The card may not be in the dealt hand, so it is put there together with full energy;
        // otherwise TryPlay would refuse it.
        Afford(m, c.seat, Card("bake-zori"));
        ASSERT_TRUE(MatchRules::TryPlay(m, PlayInput(c.seat, Card("bake-zori"), 4, c.cellY)));
        ASSERT_EQ(m.Entities.size(), 14u) << "seat " << c.seat;
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(m.Entities[6 + i].X, c.xs[i]) << "seat " << c.seat << " unit " << i;
            EXPECT_EQ(m.Entities[6 + i].Y, c.ys[i]) << "seat " << c.seat << " unit " << i;
        }
    }
}

TEST(TickLoopPlays, FormationOffsets) {
    struct Case {
        int n, i, ox, oy;
    };
    const Case cases[] = {{1, 0, 0, 0},      {2, 1, 350, 0},   {3, 0, 0, 350},   {4, 3, 350, -350},
                          {5, 2, 0, 0},      {6, 4, 0, -300},  {7, 0, -1200, 0}, {7, 6, 1200, 0},
                          {8, 7, 750, -300}, {9, 0, -1600, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Neither output is expected to be 99, so one that Formation left unwritten would show.
        int ox = 99, oy = 99;
        MatchRules::Formation(c.n, c.i, ox, oy);
        EXPECT_EQ(ox, c.ox) << c.n << "/" << c.i;
        EXPECT_EQ(oy, c.oy) << c.n << "/" << c.i;
    }
}

TEST(TickLoopPlays, SpawnMakesOnlyUnitsAndBuildingsOnTheBoard) {
    Match m = EmptyBoard();
    // A spell has no body to place, and the two indices after it lie just outside either end of
    // the card table. A refused spawn has to throw before it adds anything to the list.
    EXPECT_THROW(m.Spawn(Card("hanabi"), 0, 9000, 9000, 0), std::invalid_argument);
    EXPECT_THROW(m.Spawn(-1, 0, 9000, 9000, 0), std::invalid_argument);
    EXPECT_THROW(m.Spawn(Cards::Count, 0, 9000, 9000, 0), std::invalid_argument);
    EXPECT_TRUE(m.Entities.empty());
    // Clamped so that the whole body lies on the board; the lane follows the clamped x.
    const Entity& stall = m.Spawn(Card("yatai"), 1, 20000, -5, 4);
    EXPECT_EQ(stall.Kind, EntityKind::Building);
    // The board is 18000 wide and the yatai needs 1000 on each side, so x 20000 becomes 18000 -
    // 1000 = 17000 and y -5 becomes 1000.
    EXPECT_EQ(stall.X, 17000);
    EXPECT_EQ(stall.Y, 1000);
    EXPECT_EQ(stall.Lane, 1);
    EXPECT_EQ(stall.LifeTicks, 800);
    EXPECT_EQ(stall.SpawnTimer, 140);
    EXPECT_EQ(stall.DeployTicks, 4);
    // Event fields left out of the braces are zero. The event names the new id and the card, not
    // the owner or the place.
    EXPECT_EQ(m.Events().back(), (SimEvent{EventKind::Spawned, 0, stall.Id, Card("yatai")}));
}

TEST(TickLoopPlays, PlayedUnitFirstActsTwentyTicksLater) {
    Match m = NewMatch();
    Play(m, 0, "kappa", 4, 10);
    const Entity& kappa = m.Entities.back();
    const int id = kappa.Id, y = kappa.Y;
    // The step inside Play was tick 0 and counted down too, so 20 updates have run by now. The
    // update that brings the timer to 0 does not act yet, which is why the kappa first moves in
    // the next one.
    StepN(m, 19); // ticks 1 to 19
    EXPECT_EQ(ById(m, id).Y, y);
    EXPECT_EQ(ById(m, id).DeployTicks, 0);
    m.Step(); // tick 20
    EXPECT_GT(ById(m, id).Y, y);
}

TEST(TickLoopStep, EntityUpdateFrame) {
    // Timers count down before anything else, so a status at 1 tick is over in time for the entity
    // to act in the same update; a deploying entity only counts down. Whether it acted shows in
    // whether it took the enemy in front of it as its target.
    struct Case {
        const char* name;
        // Ticks set on each timer before the single step; the fields ending in After hold what
        // must be left once it has run.
        int deploy, stun, freeze, held, slowTicks;
        bool acts;
        int deployAfter, stunAfter, freezeAfter, heldAfter, slowAfter, slowPercentAfter;
    };
    // A stun of 5 drops to 4 and still blocks, while a stun of 1 drops to 0 and the kappa acts at
    // once. Deployment differs: going from 1 to 0 still uses up the update. Being held leaves the
    // choice of a target alone. The other timers keep running during deployment.
    const Case cases[] = {
        {"free", 0, 0, 0, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {"stunned", 0, 5, 0, 0, 0, false, 0, 4, 0, 0, 0, 0},
        {"stun_runs_out", 0, 1, 0, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {"frozen", 0, 0, 5, 0, 0, false, 0, 0, 4, 0, 0, 0},
        {"freeze_runs_out", 0, 0, 1, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {"held_still_thinks", 0, 0, 0, 5, 0, true, 0, 0, 0, 4, 0, 0},
        {"slowed", 0, 0, 0, 0, 5, true, 0, 0, 0, 0, 4, 35},
        {"slow_runs_out", 0, 0, 0, 0, 1, true, 0, 0, 0, 0, 0, 0},
        {"deploying_counts_down", 3, 4, 4, 4, 4, false, 2, 3, 3, 3, 3, 35},
        {"last_deploy_tick", 1, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& kappa = Place(m, "kappa", 0, 9000, 9000);
        const int id = kappa.Id;
        kappa.DeployTicks = c.deploy;
        kappa.StunTicks = c.stun;
        kappa.FreezeTicks = c.freeze;
        kappa.HeldTicks = c.held;
        kappa.SlowTicks = c.slowTicks;
        // The percentage goes with the timer: it stays at 35 while slow ticks are left and must be
        // back at 0 once they run out.
        kappa.SlowPercent = c.slowTicks > 0 ? 35 : 0;
        Entity& foe = Place(m, "nurikabe", 1, 9000, 12000); // in reach, and attacks buildings only
        const int foeId = foe.Id;
        // The stun keeps the enemy still, so what the kappa does depends on its own timers alone.
        foe.StunTicks = 100;
        m.Step();
        const Entity& e = ById(m, id);
        // A target id of 0 means that no target was taken.
        EXPECT_EQ(e.TargetId, c.acts ? foeId : 0) << c.name;
        EXPECT_EQ(e.DeployTicks, c.deployAfter) << c.name;
        EXPECT_EQ(e.StunTicks, c.stunAfter) << c.name;
        EXPECT_EQ(e.FreezeTicks, c.freezeAfter) << c.name;
        EXPECT_EQ(e.HeldTicks, c.heldAfter) << c.name;
        EXPECT_EQ(e.SlowTicks, c.slowAfter) << c.name;
        EXPECT_EQ(e.SlowPercent, c.slowPercentAfter) << c.name;
    }
}

// The same enemy stands in reach of the hall in both runs, so only the Awake flag can explain the
// difference in target.
TEST(TickLoopStep, SleepingHallDoesNotThink) {
    for (const bool awake : {false, true}) {
        Match m = NewMatch();
        Entity& hall = *m.Captain(0);
        hall.Awake = awake;
        // Out of the guard towers' reach, inside the hall's.
        Entity& foe = Place(m, "nurikabe", 1, 9000, 7000);
        const int foeId = foe.Id;
        foe.StunTicks = 100;
        m.Step();
        EXPECT_EQ(m.Captain(0)->TargetId, awake ? foeId : 0) << "awake " << awake;
        // An enemy in reach does not wake a sleeping hall; a step leaves the flag as it was.
        EXPECT_EQ(m.Captain(0)->Awake, awake);
    }
}

TEST(TickLoopStep, EntityKilledEarlierInTheLoopIsSkipped) {
    // Two weak kamaitachi in mid-swing at each other, both about to cross the hit mark of 600: the
    // one updated first strikes, and the other, dead by then, does not strike back.
    for (const int first : {0, 1}) {
        Match m = EmptyBoard();
        int ids[2];
        // Entities update in list order, so placing `first` first makes it strike first. The ids
        // are stored by seat, not by order of placement.
        for (const int seat : {first, 1 - first}) {
            Entity& e = Place(m, "kamaitachi", seat, 9000, seat == 0 ? 10000 : 10700);
            // Few enough hit points to die from a single strike.
            e.Hp = 50;
            e.Attacking = true;
            e.AttackClock = 599;
            ids[seat] = e.Id;
        }
        // Each target id can be set only now, when both fighters exist.
        ById(m, ids[0]).TargetId = ids[1];
        ById(m, ids[1]).TargetId = ids[0];
        m.Step();
        const auto damaged = EventsOf(m, EventKind::Damaged);
        ASSERT_EQ(damaged.size(), 1u) << "seat " << first << " first";
        EXPECT_EQ(damaged[0].A, ids[first]);
        EXPECT_NE(m.Get(ids[first]), nullptr);
        // The one that was killed is off the board by the end of the same step.
        EXPECT_EQ(m.Get(ids[1 - first]), nullptr);
    }
}

TEST(TickLoopStep, EntitiesSpawnedInTheLoopAreSeenLaterInIt) {
    // A yatai spawns its pair of bake-zori in front of it during its update. A kappa updated after
    // it in the same loop already sees them (the nearer, first-listed one becomes its target); one
    // updated before it sees only the yatai.
    for (const bool kappaFirst : {true, false}) {
        Match m = EmptyBoard();
        int kappaId = 0;
        // The order of placement is the order of update, and that is all the two runs differ in.
        if (kappaFirst) kappaId = Place(m, "kappa", 0, 9000, 18000).Id;
        Entity& yatai = Place(m, "yatai", 1, 9000, 22000);
        const int yataiId = yatai.Id;
        // The timer reaches 0 in the coming update, so the pair appears in this very step.
        yatai.SpawnTimer = 1;
        if (!kappaFirst) kappaId = Place(m, "kappa", 0, 9000, 18000).Id;
        m.Step();
        const auto spawned = EventsOf(m, EventKind::Spawned);
        ASSERT_EQ(spawned.size(), 2u) << "kappa first " << kappaFirst;
        // The pair appears 1400 in front of the yatai, at y 20600, which is 2600 from the kappa
        // against 4000 for the yatai. Both stand 350 to the side, so they are equally far and the
        // first listed wins.
        EXPECT_EQ(ById(m, kappaId).TargetId, kappaFirst ? yataiId : spawned[0].A)
            << "kappa first " << kappaFirst;
    }
}

TEST(TickLoopStep, HandEditedListsAreReadAsTheyStand) {
    // A kamaitachi in mid-attack on an enemy in reach keeps swinging (its clock runs on, no new
    // swing starts) as long as the first entity with its target's id is that enemy, whatever
    // order the ids of a hand-edited list stand in. The list: an optional far decoy enemy, the
    // target, the attacker, then three idle allies far away.
    struct Case {
        const char* name;
        int decoyId; // 0 for none
        int targetId, attackerId;
        std::array<int, 3> allyIds;
        bool keepsSwinging;
    };
    // In the fourth case the decoy and the real target share id 30. The decoy is listed first and
    // is far out of reach, so the lookup finds it and the swing under way is given up. In the last
    // case the decoy has an id of its own and does not matter.
    const Case cases[] = {
        {"ascending", 0, 8, 9, {10, 11, 12}, true},
        {"descending", 0, 12, 11, {10, 9, 8}, true},
        {"target_id_below_one", 0, -4, 9, {10, 11, 12}, false}, // no entity is found by an id below 1
        {"far_decoy_holds_the_id_first", 30, 30, 31, {32, 33, 34}, false},
        {"far_decoy_with_a_lower_id", 20, 30, 31, {32, 33, 34}, true},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        // Placed before the others, so that a lookup running from the front meets it first.
        if (c.decoyId != 0) Place(m, "nurikabe", 1, 2000, 30000).Id = c.decoyId;
        Entity& target = Place(m, "nurikabe", 1, 9000, 10700);
        target.Id = c.targetId;
        target.StunTicks = 100;
        Entity& attacker = Place(m, "kamaitachi", 0, 9000, 10000);
        attacker.Id = c.attackerId;
        attacker.TargetId = c.targetId;
        attacker.Attacking = true;
        attacker.AttackClock = 0;
        // The attacker is read back by its place in the list, because the ids here are written by
        // hand and looking them up is the very thing being tested.
        const std::size_t attackerAt = m.Entities.size() - 1;
        for (std::size_t i = 0; i < c.allyIds.size(); ++i) {
            Entity& ally = Place(m, "nurikabe", 0, 2000 + 3000 * static_cast<int>(i), 2000);
            ally.Id = c.allyIds[i];
            ally.StunTicks = 100;
        }
        m.Step();
        // Everyone else is stunned, so any attack event comes from the attacker. A swing that
        // carries on emits none.
        EXPECT_EQ(EventsOf(m, EventKind::AttackStarted).empty(), c.keepsSwinging) << c.name;
        // A new swing starts 2 ticks before the hit mark and advances at once.
        EXPECT_EQ(m.Entities[attackerAt].AttackClock, c.keepsSwinging ? 100 : 300) << c.name;
    }
}

TEST(TickLoopEnergy, RefillByPhaseAndCap) {
    struct Case {
        int tick, energy, carry, after, afterCarry;
    };
    // The refill is 20 up to tick 1799, 40 from 1800 and 60 from 4800. It stops at the cap: 9950 +
    // 60 gives 10000. A seat already at the cap loses its carry, 30 becoming 0, while a seat below
    // it keeps its 49.
    const Case cases[] = {
        {0, 0, 0, 20, 0},          {1799, 0, 0, 20, 0},     {1800, 0, 0, 40, 0},    {4799, 0, 0, 40, 0},
        {4800, 0, 0, 60, 0},       {5999, 100, 0, 160, 0},  {0, 9990, 0, 10000, 0}, {0, 10000, 30, 10000, 0},
        {4800, 9950, 0, 10000, 0}, {0, 5000, 49, 5020, 49},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        // Only the tick is written and the phase keeps its starting value, so the rate has to
        // follow from the tick.
        m.Tick = c.tick;
        m.Players[1].Energy = c.energy;
        m.Players[1].EnergyCarry = c.carry;
        MatchRules::RegenerateEnergy(m);
        EXPECT_EQ(m.Players[1].Energy, c.after) << "tick " << c.tick << " energy " << c.energy;
        EXPECT_EQ(m.Players[1].EnergyCarry, c.afterCarry) << "tick " << c.tick << " energy " << c.energy;
        // Seat 0 was left at its starting 5000 and must gain at the same rate as the seat under
        // test.
        EXPECT_EQ(m.Players[0].Energy, IntMath::Min(10000, 5000 + 20 * MatchRules::EnergyRate(m)));
    }
}

TEST(TickLoopEnergy, FullSeatPaysFromTheCap) {
    Match m = NewMatch();
    m.Players[0].Energy = Match::MaxEnergy;
    m.Step();
    EXPECT_EQ(m.Players[0].Energy, 10000);
    const PlayInput play(0, Kamaitachi, 4, 10);
    m.Step(std::span<const PlayInput>(&play, 1));
    // 10000 - 3000 + 20. If the refill came before the play, the cap would swallow it and leave
    // 7000.
    EXPECT_EQ(m.Players[0].Energy, 7020);
}

TEST(TickLoopClock, PhaseChangesAndEnds) {
    struct Case {
        const char* name;
        int tick, crowns0, crowns1;
        TimePhase phase;
        bool ended;
        int winner;
        EndReason reason;
    };
    // The clock is read after the tick goes up, so each case starts one tick short of a boundary:
    // 1800, 3600, 4800 or 6000. At 3600 a lead in crowns ends the match and equal crowns lead to
    // overtime; at 6000 untouched towers give a draw.
    const Case cases[] = {
        {"double", 1799, 0, 0, TimePhase::DoubleEnergy, false, -1, {}},
        {"overtime_at_equal_crowns", 3599, 1, 1, TimePhase::Overtime, false, -1, {}},
        {"more_crowns_seat0", 3599, 1, 0, TimePhase::Ended, true, 0, EndReason::MoreCrowns},
        {"more_crowns_seat1", 3599, 0, 2, TimePhase::Ended, true, 1, EndReason::MoreCrowns},
        {"triple", 4799, 0, 0, TimePhase::TripleEnergy, false, -1, {}},
        {"tiebreak_equal", 5999, 0, 0, TimePhase::Ended, true, -1, EndReason::Draw},
        {"quiet_tick", 1000, 0, 0, TimePhase::Regular, false, -1, {}},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        m.Tick = c.tick;
        m.Players[0].Crowns = c.crowns0;
        m.Players[1].Crowns = c.crowns1;
        m.Step();
        EXPECT_EQ(m.Tick, c.tick + 1) << c.name;
        EXPECT_EQ(m.Phase, c.phase) << c.name;
        EXPECT_EQ(m.Ended, c.ended) << c.name;
        EXPECT_EQ(m.Winner, c.winner) << c.name;
        const auto changed = EventsOf(m, EventKind::PhaseChanged);
        const auto ended = EventsOf(m, EventKind::MatchEnded);
        if (c.ended) {
            // The reason is compared only for a match that ended; the empty one in the other cases
            // is never looked at.
            EXPECT_EQ(m.EndReason, c.reason) << c.name;
            ASSERT_EQ(ended.size(), 1u) << c.name;
            EXPECT_EQ(ended[0],
                      (SimEvent{EventKind::MatchEnded, c.tick + 1, c.winner, 0, static_cast<int>(c.reason)}))
                << c.name;
            // Reaching the end is told by the MatchEnded event alone, although the phase changes
            // too.
            EXPECT_TRUE(changed.empty()) << c.name;
        } else if (c.phase != TimePhase::Regular) {
            ASSERT_EQ(changed.size(), 1u) << c.name;
            // Emitted after the tick's increment, so it carries the new tick.
            EXPECT_EQ(changed[0],
                      (SimEvent{EventKind::PhaseChanged, c.tick + 1, 0, 0, static_cast<int>(c.phase)}))
                << c.name;
        } else {
            EXPECT_TRUE(m.Events().empty()) << c.name;
        }
    }
}

TEST(TickLoopClock, TiebreakOnWeakestTower) {
    struct Case {
        int hp0, hp1, winner;
        EndReason reason;
    };
    // The seat whose weakest tower has fewer hit points loses: 400 against 900 gives the match to
    // seat 1, and equal values give a draw with winner -1.
    const Case cases[] = {{400, 900, 1, EndReason::Tiebreaker},
                          {900, 400, 0, EndReason::Tiebreaker},
                          {900, 900, -1, EndReason::Draw}};
    for (const Case& c : cases) {
        Match m = NewMatch();
        m.Tick = 5999;
        m.Phase = TimePhase::TripleEnergy;
        // One side has a guard lowered and the other its captain, which shows that both kinds of
        // tower are weighed together.
        m.Get(m.Players[0].GuardIds[1])->Hp = c.hp0;
        m.Get(m.Players[1].CaptainId)->Hp = c.hp1;
        m.Step();
        EXPECT_TRUE(m.Ended);
        EXPECT_EQ(m.Winner, c.winner) << c.hp0 << " vs " << c.hp1;
        EXPECT_EQ(m.EndReason, c.reason) << c.hp0 << " vs " << c.hp1;
        EXPECT_EQ(m.Phase, TimePhase::Ended);
    }
    // A seat with no tower left counts as infinitely strong.
    EXPECT_EQ(MatchRules::WeakestTower(EmptyBoard(), 0), INT_MAX);
}

TEST(TickLoopDeaths, TowersCrownsAndTheEnd) {
    enum Fall { Captain0, Captain1, Guard0, Guard1 };
    struct Case {
        const char* name;
        TimePhase phase;
        std::vector<Fall> falls;
        int crowns0, crowns1;
        bool ended;
        int winner;
        EndReason reason;
    };
    // A captain is worth three crowns and ends the match in any phase, a guard is worth one and
    // ends it only from overtime on. When both seats lose a tower in one tick, that of seat 0 is
    // settled first, so seat 1 wins; the second fall still earns its crowns but does not change
    // the winner.
    const Case cases[] = {
        {"captain", TimePhase::Regular, {Captain1}, 3, 0, true, 0, EndReason::CaptainDestroyed},
        {"both_captains",
         TimePhase::Regular,
         {Captain0, Captain1},
         3,
         3,
         true,
         1,
         EndReason::CaptainDestroyed},
        {"guard_regular", TimePhase::DoubleEnergy, {Guard1}, 1, 0, false, -1, {}},
        {"guard_overtime", TimePhase::Overtime, {Guard0}, 0, 1, true, 1, EndReason::OvertimeTower},
        {"guard_triple", TimePhase::TripleEnergy, {Guard1}, 1, 0, true, 0, EndReason::OvertimeTower},
        {"guard_each_overtime",
         TimePhase::Overtime,
         {Guard0, Guard1},
         1,
         1,
         true,
         1,
         EndReason::OvertimeTower},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        // Well away from ticks 3600 and 6000, where the clock could end the match by itself. The
        // phase is therefore set by hand.
        m.Tick = 4000;
        m.Phase = c.phase;
        std::vector<int> ids;
        for (Fall f : c.falls) {
            const int id = f == Captain0   ? m.Players[0].CaptainId
                           : f == Captain1 ? m.Players[1].CaptainId
                           : f == Guard0   ? m.Players[0].GuardIds[0]
                                           : m.Players[1].GuardIds[0];
            m.Get(id)->Hp = 0;
            ids.push_back(id);
        }
        m.Step();
        EXPECT_EQ(m.Players[0].Crowns, c.crowns0) << c.name;
        EXPECT_EQ(m.Players[1].Crowns, c.crowns1) << c.name;
        EXPECT_EQ(m.Ended, c.ended) << c.name;
        EXPECT_EQ(m.Winner, c.winner) << c.name;
        if (c.ended) {
            EXPECT_EQ(m.EndReason, c.reason) << c.name;
        }
        // Every fall is reported, even after the end, and the towers leave the board.
        const auto destroyed = EventsOf(m, EventKind::TowerDestroyed);
        // The count must match before the loop below indexes the events by fall.
        ASSERT_EQ(destroyed.size(), ids.size()) << c.name;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(destroyed[i].A, ids[i]) << c.name;
            EXPECT_EQ(m.Get(ids[i]), nullptr) << c.name;
        }
        EXPECT_EQ(EventsOf(m, EventKind::Died).size(), ids.size()) << c.name;
        // Two deciding falls in one tick still end the match only once.
        EXPECT_EQ(EventsOf(m, EventKind::MatchEnded).size(), c.ended ? 1u : 0u) << c.name;
    }
}

TEST(TickLoopDeaths, GuardFallEventsAndWakesItsHall) {
    Match m = NewMatch();
    Entity& guard = *m.Get(m.Players[1].GuardIds[1]);
    // Copied before the step, because the tower leaves the list in it and the reference no longer
    // stands for the guard afterwards.
    const int id = guard.Id, x = guard.X, y = guard.Y;
    // Damage can take hit points below zero, and that has to count as a fall just as zero does.
    guard.Hp = -40;
    m.Step();
    // The order is fixed: the death, then the tower, then the waking of the captain. All three
    // carry tick 0, since deaths are settled before the tick goes up.
    const std::vector<SimEvent> expected = {
        {EventKind::Died, 0, id, -1, 0, x, y},
        {EventKind::TowerDestroyed, 0, id, 1, 1},
        {EventKind::CaptainAwake, 0, m.Players[1].CaptainId, 1},
    };
    EXPECT_EQ(m.Events(), expected);
    EXPECT_TRUE(m.Captain(1)->Awake);
    // The fall of a guard wakes the hall of its own seat only.
    EXPECT_FALSE(m.Captain(0)->Awake);
}

TEST(TickLoopBuildings, DecayEndsOnTheLastLifetimeTick) {
    Match m = EmptyBoard();
    const int id = Place(m, "taiko-tower", 0, 9000, 9000).Id;
    StepN(m, 300);
    // The 1100 hit points drain over a lifetime of 600 ticks. That is not a whole number per tick,
    // but halfway through exactly half is gone.
    EXPECT_EQ(ById(m, id).Hp, 1100 - 550);
    EXPECT_EQ(ById(m, id).LifeTicks, 300);
    StepN(m, 299);
    ASSERT_NE(m.Get(id), nullptr);
    // After 599 active ticks a little must be left, so that rounding in the drain does not end the
    // building early.
    EXPECT_GT(m.Get(id)->Hp, 0);
    m.Step(); // the 600th active tick
    EXPECT_EQ(m.Get(id), nullptr);
    const auto died = EventsOf(m, EventKind::Died);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0].A, id);
}

TEST(TickLoopBuildings, SpawnerSendsItsGroupInFront) {
    struct Case {
        int seat, y, spawnY;
    };
    // The group appears 1400 towards the enemy side: 8000 + 1400 for seat 0 and 24000 - 1400 for
    // seat 1.
    const Case cases[] = {{0, 8000, 9400}, {1, 24000, 22600}};
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const int id = Place(m, "yatai", c.seat, 9000, c.y).Id;
        // Placed without deployment time, the yatai counts down from 140 in its first update, so
        // 139 steps must bring nothing.
        auto seen = StepN(m, 139);
        EXPECT_TRUE(Only(seen, EventKind::Spawned).empty());
        m.Step(); // 140th active update
        const auto spawned = EventsOf(m, EventKind::Spawned);
        ASSERT_EQ(spawned.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const Entity& zori = ById(m, spawned[i].A);
            EXPECT_EQ(spawned[i].B, Card("bake-zori"));
            EXPECT_EQ(zori.X, i == 0 ? 8650 : 9350);
            EXPECT_EQ(zori.Y, c.spawnY);
            EXPECT_EQ(zori.Owner, c.seat);
            EXPECT_EQ(zori.DeployTicks, 4);
        }
        seen = StepN(m, 140);
        EXPECT_EQ(Only(seen, EventKind::Spawned).size(), 2u);
        // The first pair came on tick 139, and the next follows a full interval later: 139 + 140 =
        // 279.
        EXPECT_EQ(Only(seen, EventKind::Spawned).front().Tick, 279);
        // The timer starts again at its full value in the same update that spawns the group.
        EXPECT_EQ(ById(m, id).SpawnTimer, 140);
    }
}

TEST(TickLoopDeaths, DeathBlastUnlessSpent) {
    for (const bool spent : {false, true}) {
        Match m = EmptyBoard();
        const int near = Place(m, "bake-zori", 1, 9800, 12000).Id; // earlier in the list than the lantern
        // The distance of 1400 is more than 1000 plus the body of the kamaitachi, while the
        // bake-zori, 800 away, is well inside.
        const int far = Place(m, "kamaitachi", 1, 9000, 13400).Id;
        Entity& lantern = Place(m, "chochin-obake", 0, 9000, 12000);
        const int id = lantern.Id;
        // Already dead when the step begins, so the blast comes from settling its death and not
        // from an attack.
        lantern.Hp = 0;
        lantern.Spent = spent;
        // With everyone stunned no attack lands, and the damage events can only come from the
        // blast.
        for (Entity& e : m.Entities) e.StunTicks = 50;
        m.Step();
        const auto damaged = EventsOf(m, EventKind::Damaged);
        if (spent) {
            EXPECT_TRUE(damaged.empty());
            EXPECT_NE(m.Get(near), nullptr);
            continue;
        }
        // 100 on everything within 1000 plus its radius; the scan goes round again for the
        // bake-zori it had already passed.
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0], (SimEvent{EventKind::Damaged, 0, id, near, 100, 9800, 12000}));
        EXPECT_EQ(m.Get(near), nullptr);
        EXPECT_EQ(m.Get(far)->Hp, 280);
        const auto died = EventsOf(m, EventKind::Died);
        // The lantern is settled first and its victim after it, both within the same step.
        ASSERT_EQ(died.size(), 2u);
        EXPECT_EQ(died[0].A, id);
        EXPECT_EQ(died[1].A, near);
    }
}

TEST(TickLoopDeaths, SplitSkullsActFiveTicksLater) {
    for (const int seat : {0, 1}) {
        Match m = EmptyBoard();
        Entity& giant = Place(m, "gashadokuro", seat, 9000, seat == 0 ? 10000 : 22000);
        giant.Hp = 0;
        // An enemy in sight, so that the skulls have somewhere to walk.
        Entity& foe = Place(m, "nurikabe", 1 - seat, 9000, seat == 0 ? 13000 : 19000);
        foe.StunTicks = 100;
        m.Step(); // tick T = 0
        const auto spawned = EventsOf(m, EventKind::Spawned);
        ASSERT_EQ(spawned.size(), 2u);
        const int skull = spawned[0].A;
        EXPECT_EQ(spawned[0].B, Card("gashadokuro-skull"));
        // The two skulls stand 350 to either side of where the giant fell, level with it for both
        // seats.
        EXPECT_EQ(ById(m, skull).X, 8650);
        EXPECT_EQ(ById(m, spawned[1].A).X, 9350);
        // Read after the step that spawned the skull and before it can move, so this is its
        // starting row.
        const int y = ById(m, skull).Y;
        EXPECT_EQ(y, seat == 0 ? 10000 : 22000);
        StepN(m, 4); // ticks 1 to 4: still deploying
        EXPECT_EQ(ById(m, skull).Y, y);
        m.Step(); // tick 5
        // The first walking update. The two seats walk in opposite directions, so the check asks
        // only that the row has changed.
        EXPECT_NE(ById(m, skull).Y, y);
    }
}

} // namespace
} // namespace Quildor::Sim
