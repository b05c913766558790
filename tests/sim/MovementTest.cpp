#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/Arena.h"
#include "sim/Cards.h"
#include "sim/Rng.h"
#include "tests/sim/RulesFixture.h"

namespace Quildor::Sim {
namespace {

using namespace Testing;

void HoldStill(Match& m, int except) {
    for (Entity& e : m.Entities)
        if (e.Id != except) e.StunTicks = 1000;
}

TEST(MovementRoute, WalksToTheLaneTowerOverTheBridge) {
    Match m = NewMatch();
    Entity& kappa = Place(m, "kappa", 0, 1000, 10000); // radius 500: slack 1000 off the bridge's line
    const int id = kappa.Id;
    const int guard = m.Players[1].GuardIds[0];
    m.Step();
    // First towards the near end of the lane-0 bridge, (2500, 14500), 50 a tick at speed 60.
    EXPECT_EQ(ById(m, id).TargetId, guard);
    EXPECT_EQ(ById(m, id).X, 1015);
    EXPECT_EQ(ById(m, id).Y, 10047);
    bool crossedStraight = true;
    int crossX = -1;
    for (int i = 0; i < 400 && !ById(m, id).Attacking; ++i) {
        m.Step();
        const Entity& e = ById(m, id);
        if (e.Y >= 14500 && e.Y <= 17000) { // from the bridge's near end to the far bank
            if (crossX < 0) crossX = e.X;
            crossedStraight = crossedStraight && e.X == crossX;
            EXPECT_GE(e.X, 2500);
            EXPECT_LE(e.X, 4500);
        }
    }
    EXPECT_TRUE(crossedStraight);
    EXPECT_GE(crossX, 2500);
    const Entity& e = ById(m, id);
    ASSERT_TRUE(e.Attacking);
    EXPECT_EQ(e.TargetId, guard);
    // Stopped 20 inside its reach of the tower: 5000 + 500 + 1500.
    EXPECT_LE(IntMath::Dist(e.X, e.Y, 3500, 25500), 7000);
    EXPECT_GE(IntMath::Dist(e.X, e.Y, 3500, 25500), 6960);
    // Once that tower falls it heads for the captain hall.
    m.Get(guard)->Hp = 0;
    m.Step();
    m.Step();
    EXPECT_EQ(ById(m, id).TargetId, m.Players[1].CaptainId);
}

TEST(MovementRoute, Waypoints) {
    struct Case {
        const char* name;
        const char* unit;
        int ex, ey;
        const char* target; // nullptr: seat 1's lane-1 guard tower
        int tx, ty;
        int wx, wy;
        bool direct;
    };
    const Case cases[] = {
        {"same_bank", "kappa", 3000, 10000, "kamaitachi", 6000, 12000, 6000, 12000, true},
        {"target_in_canal_band", "kappa", 3000, 10000, "kamaitachi", 6000, 16000, 6000, 16000, true},
        {"shorter_detour_right", "kappa", 8000, 10000, "kamaitachi", 12000, 20000, 13500, 14500, false},
        {"shorter_detour_left", "kappa", 10000, 10000, "kamaitachi", 5000, 20000, 4500, 14500, false},
        {"tie_keeps_lane_0", "kappa", 8000, 10000, "kamaitachi", 10000, 20000, 4500, 14500, false},
        {"tie_keeps_lane_1", "kappa", 9000, 10000, "kamaitachi", 9000, 20000, 13500, 14500, false},
        {"tower_uses_own_lane", "kappa", 8000, 10000, nullptr, 0, 0, 4500, 14500, false},
        {"on_bridge_line_cross", "kappa", 4000, 14400, "kamaitachi", 4000, 20000, 4000, 17501, false},
        {"seat1_bank_heads_down", "kappa", 3000, 20000, "kamaitachi", 3000, 10000, 3000, 14499, false},
        {"in_band_on_bridge", "kappa", 3000, 16000, "kamaitachi", 3000, 20000, 3000, 17501, false},
        {"in_band_off_bridge", "bake-zori", 8000, 16000, "kamaitachi", 3000, 10000, 8000, 14699, false},
        {"air_flies_straight", "yosuzume", 8000, 10000, "kamaitachi", 12000, 20000, 12000, 20000, true},
        {"jumper_walks_straight", "kasa-obake", 8000, 10000, "yatai", 12000, 20000, 12000, 20000, true},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        Entity& e = Place(m, c.unit, 0, c.ex, c.ey);
        const Entity* t = c.target ? &Place(m, c.target, 1, c.tx, c.ty) : m.Guard(1, 1);
        int wx = 0, wy = 0;
        const bool direct = MatchRules::Waypoint(e, *t, wx, wy);
        EXPECT_EQ(direct, c.direct) << c.name;
        EXPECT_EQ(wx, c.wx) << c.name;
        EXPECT_EQ(wy, c.wy) << c.name;
    }
}

TEST(MovementRoute, StopsJustInsideReachAndAttacksNextUpdate) {
    Match m = EmptyBoard();
    const int id = Place(m, "kamaitachi", 0, 9000, 8000).Id;
    const int wall = Place(m, "nurikabe", 1, 9000, 12000).Id; // reach 800 + 350 + 800 = 1950
    HoldStill(m, id);
    int arrived = -1;
    for (int i = 0; i < 40 && arrived < 0; ++i) {
        m.Step();
        if (IntMath::Dist(ById(m, id).X, ById(m, id).Y, 9000, 12000) == 1930) arrived = m.Tick - 1;
    }
    ASSERT_GE(arrived, 0);
    EXPECT_TRUE(EventsOf(m, EventKind::AttackStarted).empty());
    m.Step();
    const auto started = EventsOf(m, EventKind::AttackStarted);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (SimEvent{EventKind::AttackStarted, arrived + 1, id, wall, 2}));
    EXPECT_EQ(ById(m, id).Y, 12000 - 1930);
}

TEST(MovementRoute, MoveCarryGivesFractionalSpeeds) {
    struct Case {
        const char* unit;
        std::vector<int> steps; // y gained in each of the first ticks
    };
    const Case cases[] = {{"bake-zori", {100, 100}},
                          {"kamaitachi", {100, 100}},
                          {"yosuzume", {75, 75}},
                          {"nurikabe", {37, 38, 37, 38}},
                          {"gashadokuro", {25, 25}}};
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const int id = Place(m, c.unit, 0, 9000, 2000).Id;
        Place(m, "yatai", 1, 9000, 6500); // an inert building in sight to walk to
        HoldStill(m, id);
        int y = ById(m, id).Y;
        for (const int step : c.steps) {
            m.Step();
            EXPECT_EQ(ById(m, id).Y - y, step) << c.unit;
            y = ById(m, id).Y;
        }
    }
    // Slowed by 35 %: 120 tiles a minute becomes 65 a tick.
    Match m = EmptyBoard();
    Entity& slow = Place(m, "bake-zori", 0, 9000, 2000);
    slow.SlowTicks = 100;
    slow.SlowPercent = 35;
    const int id = slow.Id;
    Place(m, "yatai", 1, 9000, 6500);
    HoldStill(m, id);
    m.Step();
    EXPECT_EQ(ById(m, id).Y, 2065);
    // Held: no move, and the carry is kept.
    ById(m, id).HeldTicks = 3;
    const int carry = ById(m, id).MoveCarry;
    m.Step();
    EXPECT_EQ(ById(m, id).Y, 2065);
    EXPECT_EQ(ById(m, id).MoveCarry, carry);
}

TEST(MovementTargeting, NearestEdgeWithinSightFirstInListOnATie) {
    // A kamaitachi (sight 5500) at (9000, 10000) looks at two enemies on its line, placed in order.
    struct Enemy {
        const char* id;
        int y;
    };
    struct Case {
        const char* name;
        Enemy first, second;
        int found; // 0: none, 1: first, 2: second
    };
    const Case cases[] = {
        {"edge_at_sight", {"bake-zori", 15800}, {"bake-zori", 30000}, 1},
        {"edge_past_sight", {"bake-zori", 15801}, {"bake-zori", 30000}, 0},
        // The edge counts, not the centre: the wall's centre is farther but its edge nearer.
        {"big_body_nearer_edge", {"bake-zori", 11500}, {"nurikabe", 11900}, 2},
        {"equal_edges", {"bake-zori", 11500}, {"bake-zori", 8500}, 1},
        {"overlapping_deeper_wins", {"bake-zori", 10100}, {"nurikabe", 10400}, 2},
        {"overlapping_deeper_first", {"nurikabe", 10400}, {"bake-zori", 10100}, 1},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const Entity& e = Place(m, "kamaitachi", 0, 9000, 10000);
        const int a = Place(m, c.first.id, 1, 9000, c.first.y).Id;
        const int b = Place(m, c.second.id, 1, 9000, c.second.y).Id;
        const Entity* t = MatchRules::FindTarget(m, e);
        EXPECT_EQ(t == nullptr ? 0 : t->Id, c.found == 0 ? 0 : (c.found == 1 ? a : b)) << c.name;
    }
}

TEST(MovementTargeting, OnACrowdedBoardTheGridFindsWhatTheScanFinds) {
    // On a crowded board the entity loop searches for targets on a grid that every move in the
    // loop keeps current. Bodies of every card are strewn over the board and beyond its edges, then
    // moved the ways the loop moves them (pushes, walking, jumps) and joined by new ones; after each
    // change every entity's search on the grid must find what a plain scan of a copy (which has
    // no grid) finds, ties by list order included.
    Match m = NewMatch();
    Rng rng(41);
    const auto spawnSomewhere = [&] {
        int card = rng.Below(Cards::Count);
        while (Cards::Get(card).Kind == CardKind::Spell) card = rng.Below(Cards::Count);
        const int owner = rng.Below(2);
        Entity& e = MatchRules::Spawn(m, card, owner, rng.Below(18000), rng.Below(32000), 0);
        // Every third one on the spot of an earlier body, for equal gaps.
        if (rng.Below(3) == 0) {
            const Entity& other =
                m.Entities[static_cast<std::size_t>(rng.Below(static_cast<int>(m.Entities.size())))];
            e.X = other.X;
            e.Y = other.Y;
            MatchRules::Moved(m, e);
        }
    };
    while (m.Entities.size() < 260) spawnSomewhere();
    MatchRules::BeginLookup(m);
    MatchRules::BeginTargetGrid(m);
    const auto expectSameSearches = [&](int step) {
        Match plain = m.Clone();
        for (std::size_t i = 0; i < m.Entities.size(); ++i) {
            const Entity* onGrid = MatchRules::FindTarget(m, m.Entities[i]);
            const Entity* scanned = MatchRules::FindTarget(plain, plain.Entities[i]);
            ASSERT_EQ(onGrid == nullptr ? 0 : onGrid->Id, scanned == nullptr ? 0 : scanned->Id)
                << "step " << step << " entity " << i;
        }
    };
    expectSameSearches(-1);
    for (int step = 0; step < 60; ++step) {
        const auto pick = [&]() -> Entity& {
            return m.Entities[static_cast<std::size_t>(rng.Below(static_cast<int>(m.Entities.size())))];
        };
        switch (step % 4) {
            case 0: // pushes of up to ten tiles, off the board too
                for (int k = 0; k < 8; ++k) {
                    Entity& e = pick();
                    MatchRules::Push(m, e, e.X + rng.Below(2001) - 1000, e.Y + rng.Below(2001) - 1000,
                                     rng.Below(10000));
                }
                break;
            case 1: { // a long walk towards someone
                Entity& e = pick();
                const Entity& t = pick();
                if (e.Kind == EntityKind::Unit)
                    for (int k = 0; k < 40; ++k) MatchRules::Move(m, e, t);
                break;
            }
            case 2: { // a jump, all the way
                Entity& e = pick();
                if (e.Kind != EntityKind::Unit) break;
                MatchRules::BeginJump(m, e, rng.Below(18000), rng.Below(32000), 8, false);
                while (e.JumpTicks > 0) MatchRules::AdvanceJump(m, e);
                break;
            }
            default:
                for (int k = 0; k < 8; ++k) spawnSomewhere();
                break;
        }
        expectSameSearches(step);
    }
    MatchRules::EndLookup(m);
}

TEST(MovementTargeting, KeepsSwingingAtATargetInReach) {
    // Mid-swing at a wall in reach, a nearer enemy walks up: the swing goes on. A unit that is not
    // swinging takes the nearer one.
    for (const bool attacking : {true, false}) {
        Match m = EmptyBoard();
        Entity& e = Place(m, "kamaitachi", 0, 9000, 10000);
        const int wall = Place(m, "nurikabe", 1, 9000, 11900).Id; // reach 1950
        const int near = Place(m, "bake-zori", 1, 9000, 10500).Id;
        e.TargetId = wall;
        e.Attacking = attacking;
        e.AttackClock = 100;
        MatchRules::Think(m, e);
        EXPECT_EQ(e.TargetId, attacking ? wall : near) << attacking;
        EXPECT_TRUE(e.Attacking);
        EXPECT_EQ(e.AttackClock, attacking ? 200 : 300) << attacking; // a fresh swing starts at 200
    }
}

TEST(MovementJumps, CanalJumperLeapsWhenItWouldGetWet) {
    Match m = NewMatch();
    const int id = Place(m, "kasa-obake", 0, 14500, 13000).Id;
    std::vector<SimEvent> jumped;
    for (int i = 0; i < 40 && jumped.empty(); ++i) {
        m.Step();
        jumped = EventsOf(m, EventKind::Jumped);
    }
    ASSERT_EQ(jumped.size(), 1u);
    // Dry at 14500 (its edge on the bank); the next step would wet it.
    EXPECT_EQ(jumped[0], (SimEvent{EventKind::Jumped, jumped[0].Tick, id, 0, 16, 14500, 17550}));
    EXPECT_EQ(ById(m, id).Y, 14500);
    EXPECT_TRUE(ById(m, id).InCanalJump());
    // Over the water it is left alone by the end-of-tick rules; it lands on the far bank.
    StepN(m, 8);
    EXPECT_GT(ById(m, id).Y, 15000);
    EXPECT_LT(ById(m, id).Y, 17000);
    StepN(m, 8);
    EXPECT_EQ(ById(m, id).Y, 17550);
    EXPECT_EQ(ById(m, id).X, 14500);
    EXPECT_EQ(ById(m, id).JumpTicks, 0);
}

TEST(MovementJumps, CanalJumpLandsAlongTheLineOfTravel) {
    Match m = EmptyBoard();
    Entity& e = Place(m, "kasa-obake", 1, 9000, 18000);
    MatchRules::StartCanalJump(m, e, -30, -40);
    EXPECT_EQ(e.JumpToY, 14950 - 500);
    EXPECT_EQ(e.JumpToX, 9000 + (14450 - 18000) * -30 / -40);
    EXPECT_EQ(e.JumpTotal, Match::CanalJumpTicks);
    EXPECT_FALSE(e.Attacking);
}

TEST(MovementJumps, MeleeIgnoresCanalJumpersRangedDoesNot) {
    struct Case {
        const char* attacker;
        bool pounceJump;
        bool canTarget;
    };
    const Case cases[] = {{"bake-zori", false, false},
                          {"rokurokubi", false, false},
                          {"kappa", false, true},
                          {"kitsune", false, true},
                          {"bake-zori", true, true}};
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const Entity& a = Place(m, c.attacker, 1, 9000, 18000);
        Entity& jumper = Place(m, "bakeneko", 0, 9000, 16000);
        jumper.JumpTicks = 5;
        jumper.JumpTotal = 16;
        jumper.JumpIsPounce = c.pounceJump;
        EXPECT_EQ(MatchRules::CanTarget(a, &jumper), c.canTarget) << c.attacker;
    }
    // Towers are not units, so they are never melee.
    Match m = NewMatch();
    Entity& jumper = Place(m, "kasa-obake", 0, 3500, 16000);
    jumper.JumpTicks = 5;
    jumper.JumpTotal = 16;
    EXPECT_TRUE(MatchRules::CanTarget(*m.Guard(1, 0), &jumper));
}

TEST(MovementJumps, PounceLandsWithABoostedHit) {
    Match m = EmptyBoard();
    const int cat = Place(m, "bakeneko", 0, 9000, 10000).Id;
    const int prey = Place(m, "kamaitachi", 1, 9000, 12800).Id; // 2000 edge to edge
    HoldStill(m, cat);
    m.Step();
    const auto jumped = EventsOf(m, EventKind::Jumped);
    ASSERT_EQ(jumped.size(), 1u);
    // To both radii plus half its range from the target's centre, on its own side.
    EXPECT_EQ(jumped[0], (SimEvent{EventKind::Jumped, 0, cat, 1, 8, 9000, 11600}));
    EXPECT_FALSE(ById(m, cat).PounceReady);
    StepN(m, 7);
    EXPECT_TRUE(EventsOf(m, EventKind::Damaged).empty());
    m.Step(); // the eighth jump tick
    EXPECT_EQ(ById(m, cat).Y, 11600);
    const std::vector<SimEvent> expected = {
        {EventKind::AttackStarted, 8, cat, prey, 6},
        {EventKind::Damaged, 8, cat, prey, 255, 9000, 12800},
    };
    EXPECT_EQ(m.Events(), expected);
    EXPECT_TRUE(ById(m, cat).Attacking);
    EXPECT_EQ(ById(m, cat).AttackClock, 600);
    // The swing goes on from its hit mark: the next swing begins 14 ticks later.
    const auto seen = StepN(m, 14);
    const auto next = Only(seen, EventKind::AttackStarted);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0], (SimEvent{EventKind::AttackStarted, 22, cat, prey, 0}));
}

TEST(MovementJumps, WhenAPounceIsRefused) {
    struct Case {
        const char* name;
        const char* prey;
        int catY, preyY;
        bool held, ready;
        bool pounces;
    };
    const Case cases[] = {
        {"pounces", "kamaitachi", 10000, 12800, false, true, true},
        {"air_prey", "yosuzume", 10000, 12800, false, true, false},
        {"across_the_canal", "kamaitachi", 13000, 18000, false, true, false},
        {"from_the_canal_band", "kamaitachi", 15500, 18300, false, true, false},
        {"held", "kamaitachi", 10000, 12800, true, true, false},
        {"already_pounced", "kamaitachi", 10000, 12800, false, false, false},
        {"within_range", "kamaitachi", 10000, 11600, false, true, false},
        {"at_pounce_reach", "kamaitachi", 10000, 13800, false, true, true},
        {"beyond_pounce_reach", "kamaitachi", 10000, 13801, false, true, false},
        {"seat1_bank", "kamaitachi", 20800, 18000, false, true, true},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& cat = Place(m, "bakeneko", 0, 9000, c.catY);
        const Entity& prey = Place(m, c.prey, 1, 9000, c.preyY);
        cat.HeldTicks = c.held ? 10 : 0;
        cat.PounceReady = c.ready;
        EXPECT_EQ(MatchRules::TryPounce(m, cat, prey), c.pounces) << c.name;
        EXPECT_EQ(cat.Jumping(), c.pounces) << c.name;
    }
}

TEST(MovementCollisions, OverlapsAreSharedByMass) {
    struct Case {
        const char* name;
        const char* a;
        int ax, ay;
        const char* b;
        int bx, by;
        int ax2, ay2, bx2, by2;
    };
    const Case cases[] = {
        {"equal_light", "bake-zori", 9000, 10000, "bake-zori", 9000, 10400, 9000, 9900, 9000, 10500},
        {"odd_overlap", "bake-zori", 9000, 10000, "bake-zori", 9000, 10399, 9000, 9900, 9000, 10500},
        // Overlap 500 shared 10 : 2 by mass: 416 and 84.
        {"by_mass", "kamaitachi", 9000, 10000, "oni", 9000, 10600, 9000, 9584, 9000, 10684},
        {"against_a_building", "bake-zori", 9000, 10000, "yatai", 9000, 11000, 9000, 9700, 9000, 11000},
        {"building_first", "yatai", 9000, 11000, "bake-zori", 9000, 10000, 9000, 11000, 9000, 9700},
        {"same_centre", "bake-zori", 9000, 10000, "bake-zori", 9000, 10000, 8700, 10000, 9300, 10000},
        {"air_over_ground", "yosuzume", 9000, 10000, "bake-zori", 9000, 10000, 9000, 10000, 9000, 10000},
        {"touching_only", "bake-zori", 9000, 10000, "bake-zori", 9000, 10600, 9000, 10000, 9000, 10600},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& a = Place(m, c.a, 0, c.ax, c.ay);
        Entity& b = Place(m, c.b, 1, c.bx, c.by);
        MatchRules::ResolveCollisions(m);
        EXPECT_EQ(a.X, c.ax2) << c.name;
        EXPECT_EQ(a.Y, c.ay2) << c.name;
        EXPECT_EQ(b.X, c.bx2) << c.name;
        EXPECT_EQ(b.Y, c.by2) << c.name;
    }
}

TEST(MovementCollisions, LaterPairsSeeEarlierMoves) {
    // Three bake-zori 500 apart in a row: the first pair's push narrows the gap of the second pair,
    // which then shares an overlap of 150 rather than 100.
    Match m = EmptyBoard();
    Entity& a = Place(m, "bake-zori", 0, 9000, 10000);
    Entity& b = Place(m, "bake-zori", 0, 9500, 10000);
    Entity& c = Place(m, "bake-zori", 1, 10000, 10000);
    MatchRules::ResolveCollisions(m);
    EXPECT_EQ(a.X, 8950);
    EXPECT_EQ(b.X, 9550 - 75);
    EXPECT_EQ(c.X, 10075);
}

TEST(MovementCollisions, DeadAndJumpingBodiesDoNotCollide) {
    Match m = EmptyBoard();
    Entity& a = Place(m, "bake-zori", 0, 9000, 10000);
    Entity& dead = Place(m, "bake-zori", 1, 9000, 10100);
    Entity& jumping = Place(m, "bakeneko", 1, 9100, 10000);
    dead.Hp = 0;
    jumping.JumpTicks = 3;
    jumping.JumpTotal = 8;
    MatchRules::ResolveCollisions(m);
    EXPECT_EQ(a.X, 9000);
    EXPECT_EQ(a.Y, 10000);
}

TEST(MovementCollisions, EndOfTickKeepsUnitsOnTheBoardAndOffTheWater) {
    struct Case {
        const char* name;
        const char* unit;
        int x, y;
        int x2, y2;
    };
    const Case cases[] = {
        {"canal_near_side", "bake-zori", 9000, 15500, 9000, 14700},
        {"canal_middle_goes_up", "bake-zori", 9000, 16000, 9000, 17300},
        {"canal_far_side", "bake-zori", 9000, 16900, 9000, 17300},
        {"wet_edge_only", "bake-zori", 9000, 14800, 9000, 14700},
        {"dry_bank", "bake-zori", 9000, 14700, 9000, 14700},
        {"on_bridge_kept_in_span", "bake-zori", 4900, 16000, 4700, 16000},
        {"on_bridge_centre", "bake-zori", 3500, 16000, 3500, 16000},
        {"just_off_bridge", "bake-zori", 5001, 15900, 5001, 14700},
        {"right_bridge_big_body", "oni", 13000, 16000, 13750, 16000}, // slack 1500 - 750
        {"off_the_left_edge", "bake-zori", -500, 10000, 300, 10000},
        {"off_the_top", "bake-zori", 9000, 40000, 9000, 31700},
        {"air_over_water", "yosuzume", 9000, 16000, 9000, 16000},
        {"air_off_the_board", "yosuzume", 18100, 16000, 17650, 16000},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& e = Place(m, c.unit, 0, 9000, 9000);
        e.X = c.x; // as a push leaves it
        e.Y = c.y;
        MatchRules::ResolveCollisions(m);
        EXPECT_EQ(e.X, c.x2) << c.name;
        EXPECT_EQ(e.Y, c.y2) << c.name;
    }
}

TEST(MovementSteering, PassesATowerOnTheSideItIsNotOn) {
    struct Case {
        const char* name;
        int ex, ey, wx, wy;
        bool steers;
        int sx, sy;
    };
    // seat 0's lane-0 guard at (3500, 6500), radius 1500; the unit's radius 500, so it passes at 2200.
    const Case cases[] = {
        {"tower_right_of_path", 3400, 3000, 3400, 10000, true, 3500 - 2200, 6500},
        {"tower_left_of_path", 3600, 3000, 3600, 10000, true, 3500 + 2200, 6500},
        {"dead_ahead_tie_takes_second", 3500, 3000, 3500, 10000, true, 3500 + 2200, 6500},
        // Slanted path with the tower on its right: the left normal scaled to 2200 is (-2071, -739).
        {"slanted_path", 3500, 3000, 1000, 10000, true, 3500 - 2071, 6500 - 739},
        {"too_far_ahead", 3500, 1000, 3500, 10000, false, 3500, 10000},
        {"behind", 3500, 9000, 3500, 12000, false, 3500, 12000},
        {"clear_to_the_side", 6100, 3000, 6100, 10000, false, 6100, 10000},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        const Entity& e = Place(m, "kappa", 1, c.ex, c.ey);
        const Entity& target = Place(m, "kamaitachi", 0, c.wx, c.wy);
        int wx = c.wx, wy = c.wy;
        EXPECT_EQ(MatchRules::SteerAround(m, e, target, wx, wy), c.steers) << c.name;
        EXPECT_EQ(wx, c.sx) << c.name;
        EXPECT_EQ(wy, c.sy) << c.name;
    }
    // The target itself and dead buildings are no obstacles.
    Match m = NewMatch();
    const Entity& e = Place(m, "kappa", 1, 3500, 3000);
    int wx = 3500, wy = 10000;
    EXPECT_FALSE(MatchRules::SteerAround(m, e, *m.Guard(0, 0), wx, wy));
    m.Guard(0, 0)->Hp = 0;
    const Entity& target = Place(m, "kamaitachi", 0, 3500, 10000);
    EXPECT_FALSE(MatchRules::SteerAround(m, e, target, wx, wy));
}

TEST(MovementSteering, WhichObstacleAndHowFarAhead) {
    // A kappa (radius 500) at (9000, 3000) walks to (wx, wy); stalls (radius 1000) are steered
    // around within 1500 of the path and 4500 ahead, and never past the waypoint by more than 1500.
    struct Case {
        const char* name;
        int wy;
        std::vector<std::pair<int, int>> stalls; // in list order
        bool steers;
        int sx, sy;
    };
    const Case cases[] = {
        {"equal_along_first_in_list", 10000, {{8500, 6000}, {9500, 6000}}, true, 8500 + 1700, 6000},
        {"equal_along_other_order", 10000, {{9500, 6000}, {8500, 6000}}, true, 9500 - 1700, 6000},
        {"nearest_along_wins", 10000, {{9500, 7000}, {8500, 6000}}, true, 8500 + 1700, 6000},
        {"at_lookahead", 10000, {{9000, 7500}}, true, 9000 + 1700, 7500},
        {"past_lookahead", 10000, {{9000, 7501}}, false, 9000, 10000},
        {"just_past_waypoint", 4000, {{9000, 5500}}, true, 9000 + 1700, 5500},
        {"too_far_past_waypoint", 4000, {{9000, 5501}}, false, 9000, 4000},
        {"side_just_inside", 10000, {{10499, 6000}}, true, 10499 - 1700, 6000},
        {"side_at_both_radii", 10000, {{10500, 6000}}, false, 9000, 10000},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const Entity& e = Place(m, "kappa", 1, 9000, 3000);
        const Entity& target = Place(m, "kamaitachi", 0, 9000, c.wy);
        for (const auto& [x, y] : c.stalls) Place(m, "yatai", 1, x, y);
        int wx = 9000, wy = c.wy;
        EXPECT_EQ(MatchRules::SteerAround(m, e, target, wx, wy), c.steers) << c.name;
        EXPECT_EQ(wx, c.sx) << c.name;
        EXPECT_EQ(wy, c.sy) << c.name;
    }
}

TEST(MovementSteering, AWalkerGetsPastABuildingInItsWay) {
    // A friendly stall stands on the kappa's line to the bridge: without steering the collisions
    // would hold it there for good.
    Match m = NewMatch();
    const int id = Place(m, "kappa", 0, 3500, 8500).Id;
    Place(m, "yatai", 0, 3500, 11000);
    int closest = 1 << 30;
    for (int i = 0; i < 120; ++i) {
        m.Step();
        const Entity& e = ById(m, id);
        closest = std::min(closest, IntMath::Dist(e.X, e.Y, 3500, 11000));
    }
    EXPECT_GT(ById(m, id).Y, 12000);
    EXPECT_GE(closest, 1500 - 50);
}

} // namespace
} // namespace Quildor::Sim
