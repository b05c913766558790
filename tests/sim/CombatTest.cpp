/*
 * Runs small simulated matches and compares the events and entity state they produce with exact
 * integers worked out by hand. A test builds a board and places units, then either steps whole
 * ticks through the fixture helpers or calls MatchRules directly, where no time passes and timers
 * stay as set. Events are the main evidence: their order, tick, ids and coordinates belong to the
 * expected result. Many tables probe a limit with values one unit apart. A change to a card's
 * numbers or to the order of updates can therefore fail tests here while the rule under test still
 * holds.
 */
#include <vector>

#include <gtest/gtest.h>

#include "sim/Status.h"
#include "tests/sim/RulesFixture.h"

namespace Quildor::Sim {
namespace {

using namespace Testing;

// Keeps every entity but `except` from acting for a while: a stunned body still takes hits.
void HoldStill(Match& m, int except = 0) {
    // Reaches only entities already on the board, so call it after the last Place. The 1000 ticks
    // outlast the longest run in these tests, 220 steps.
    for (Entity& e : m.Entities)
        if (e.Id != except) e.StunTicks = 1000;
}

// Filters on A, which for a Damaged event is the source of the hit; the victim is in B. Asking for
// an attacker's Damaged ticks therefore gives the ticks at which its blows landed.
std::vector<int> TicksOf(const std::vector<SimEvent>& events, EventKind kind, int a) {
    std::vector<int> ticks;
    for (const SimEvent& e : events)
        if (e.Kind == kind && e.A == a) ticks.push_back(e.Tick);
    return ticks;
}

// The clock counts hundredths of a tick. First 4 starts it at 400 and the blow falls once it
// reaches 800. At full speed tick 0 leaves 500 and tick 3 reaches 800. Slowed, it stands at 465
// after tick 0 and at 855 after tick 6. The surplus of 55 is carried over: the next blow needs
// 2800 in total and comes at tick 36, where dropping the surplus would make it 37.
TEST(CombatSwing, HitTimingAtFullSpeedAndSlowed) {
    struct Case {
        int slow;
        int clockAfterFirstTick;
        std::vector<int> hits;
    };
    // bake-zori: Hit 8, First 4, Period 20. Slowed by 35 % the clock gains 65 a tick.
    const Case cases[] = {{0, 500, {3, 23, 43}}, {35, 465, {6, 36}}};
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& zori = Place(m, "bake-zori", 0, 9000, 10000);
        const int id = zori.Id;
        // A slow needs both its remaining ticks and its percentage; 1000 ticks keep it active past
        // the last expected hit.
        zori.SlowTicks = c.slow > 0 ? 1000 : 0;
        zori.SlowPercent = c.slow;
        const int wall = Place(m, "nurikabe", 1, 9000, 11500).Id; // attacks buildings only
        m.Step();
        const auto started = EventsOf(m, EventKind::AttackStarted);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], (SimEvent{EventKind::AttackStarted, 0, id, wall, 4}));
        EXPECT_EQ(ById(m, id).AttackClock, c.clockAfterFirstTick);
        // Tick 0 has already run, so this many further steps end exactly on the tick of the last
        // expected hit.
        const auto seen = StepN(m, c.hits.back());
        EXPECT_EQ(TicksOf(seen, EventKind::Damaged, id), c.hits) << "slow " << c.slow;
        EXPECT_EQ(ById(m, wall).Hp, 3600 - 75 * static_cast<int>(c.hits.size()));
    }
}

// Checks what happens between two swings when the first one kills: the attacker must pick a new
// target and start again from the beginning.
TEST(CombatSwing, NextSwingAnnouncedOnlyAgainstALivingTarget) {
    Match m = EmptyBoard();
    const int id = Place(m, "bake-zori", 0, 9000, 10000).Id;
    Entity& weak = Place(m, "kamaitachi", 1, 9000, 11200);
    const int weakId = weak.Id;
    // Less than the 75 a bake-zori deals, so the first hit kills.
    weak.Hp = 50;
    const int other = Place(m, "nurikabe", 1, 10500, 11500).Id; // farther, edge to edge, than the weak one
    HoldStill(m, id);
    const auto seen = StepN(m, 60);
    std::vector<SimEvent> swings;
    for (const SimEvent& e : seen)
        if (e.Kind == EventKind::AttackStarted && e.A == id) swings.push_back(e);
    // Stops the test here, since swings[1] is read below.
    ASSERT_GE(swings.size(), 2u);
    // One swing at the weak target, which dies on its first hit; no follow-up swing is announced
    // against it, and the next attack is a fresh one on the wall.
    EXPECT_EQ(swings[0].B, weakId);
    for (std::size_t i = 1; i < swings.size(); ++i) EXPECT_EQ(swings[i].B, other);
    // The same 4 ticks until the hit that a first swing reports, which shows that this one started
    // afresh and did not carry on the earlier rhythm.
    EXPECT_EQ(swings[1].Value, 4);
    EXPECT_EQ(m.Get(weakId), nullptr);
}

// Both victims are given a swing in progress, so the test can tell that the stun cancels it. One
// is a tower and the other a unit, because the spell's damage differs between them.
TEST(CombatSpells, HanabiDamagesStunsAndClearsSwings) {
    Match m = NewMatch();
    Entity& guard = *m.Get(m.Players[1].GuardIds[0]);
    const int guardId = guard.Id;
    guard.Attacking = true;
    guard.AttackClock = 300;
    Entity& kappa = Place(m, "kappa", 1, 3500, 23000);
    const int kappaId = kappa.Id;
    kappa.Attacking = true;
    Play(m, 0, "hanabi", 3, 24);
    // Each victim gets its damage and then its stun before the next victim is handled, and
    // SpellLanded closes the list. The guard, on the board since NewMatch, comes before the kappa
    // placed later. It takes 30 % of the spell's 160, which is 48. Cell (3, 24) has its centre at
    // (3500, 24500).
    const std::vector<SimEvent> expected = {
        {EventKind::CardPlayed, 0, Card("hanabi"), 0, 0, 3500, 24500},
        {EventKind::Damaged, 0, 0, guardId, 48, 3500, 25500},
        {EventKind::StatusApplied, 0, guardId, static_cast<int>(Status::Stun), 10},
        {EventKind::Damaged, 0, 0, kappaId, 160, 3500, 23000},
        {EventKind::StatusApplied, 0, kappaId, static_cast<int>(Status::Stun), 10},
        {EventKind::SpellLanded, 0, Card("hanabi"), 0, 2500, 3500, 24500},
    };
    // Compares the complete list. The spawn event of the placed kappa must be gone by now, so Play
    // has to leave just the events of the tick it ran.
    EXPECT_EQ(m.Events(), expected);
    for (const int id : {guardId, kappaId}) {
        const Entity& e = ById(m, id);
        EXPECT_FALSE(e.Attacking);
        EXPECT_EQ(e.AttackClock, 0);
        EXPECT_EQ(e.StunTicks, 9); // counted down by its own update in the same tick
    }
    EXPECT_EQ(ById(m, guardId).Hp, 2400 - 48);
}

// The waking event must come directly after the damage that caused it. The spell is aimed at the
// centre of cell (9, 29), and the hall takes the tower share of 48.
TEST(CombatSpells, FirstDamageWakesASleepingHall) {
    Match m = NewMatch();
    const int hall = m.Players[1].CaptainId;
    Play(m, 0, "hanabi", 9, 29);
    const auto& ev = m.Events();
    // Guards the reads of ev[1] and ev[2]; what follows them is left unchecked.
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[1], (SimEvent{EventKind::Damaged, 0, 0, hall, 48, 9000, 29000}));
    EXPECT_EQ(ev[2], (SimEvent{EventKind::CaptainAwake, 0, hall, 1}));
    EXPECT_TRUE(m.Captain(1)->Awake);
}

// A push moves the victim straight away from the landing point. From (10500, 22500) with the
// centre at (9500, 22500), 2000 ends at X 12500, while the heavier two go half as far, to 11500. A
// victim exactly on the centre has no direction away from it, so its owner's side decides: seat 1
// goes up in Y, from 22500 to 24500, and seat 0 down, from 8500 to 6500.
TEST(CombatSpells, KazePushesByMassAndFromTheCentre) {
    struct Case {
        const char* id;
        int caster, dx, y;
        int pushed;
        int endX, endY;
    };
    const Case cases[] = {
        {"kamaitachi", 0, 1000, 22000, 2000, 12500, 22500},
        {"oni", 0, 1000, 22000, 2000, 12500, 22500},
        {"nurikabe", 0, 1000, 22000, 1000, 11500, 22500},
        {"gashadokuro", 0, 1000, 22000, 1000, 11500, 22500},
        // On the landing point: straight back towards its own side.
        {"kamaitachi", 0, 0, 22000, 2000, 9500, 24500},
        {"kamaitachi", 1, 0, 8000, 2000, 9500, 6500},
    };
    for (const Case& c : cases) {
        // The spell lands on the centre of cell (9, y / 1000): (9500, y + 500).
        Match m = EmptyBoard();
        // The victim belongs to the other seat, and dx is its offset from the landing point.
        const int id = Place(m, c.id, 1 - c.caster, 9500 + c.dx, c.y + 500).Id;
        Play(m, c.caster, "kaze", 9, c.y / 1000);
        const auto pushed = EventsOf(m, EventKind::Pushed);
        ASSERT_EQ(pushed.size(), 1u) << c.id;
        EXPECT_EQ(pushed[0], (SimEvent{EventKind::Pushed, 0, id, 0, c.pushed, c.endX, c.endY})) << c.id;
        // The event alone would not show that the unit was moved; its position at the end of the
        // tick must agree too.
        EXPECT_EQ(ById(m, id).X, c.endX) << c.id;
        EXPECT_EQ(ById(m, id).Y, c.endY) << c.id;
    }
}

// Damage comes before the push, and a unit that does not survive it gets no Pushed event. By the
// end of the same tick it has also left the match.
TEST(CombatSpells, KilledUnitsAreNotPushed) {
    Match m = EmptyBoard();
    const int id = Place(m, "bake-zori", 1, 10500, 22500).Id; // 85 hit points against 120
    Play(m, 0, "kaze", 9, 22);
    EXPECT_TRUE(EventsOf(m, EventKind::Pushed).empty());
    EXPECT_EQ(m.Get(id), nullptr);
}

TEST(CombatSpells, DelayedSpellLandsBeforeUnitsActOnItsTick) {
    Match m = NewMatch();
    // Stands on the centre of cell (9, 20), exactly where the spell will land.
    const int target = Place(m, "nurikabe", 1, 9500, 20500).Id;
    HoldStill(m);
    // Starting from 100 shows that the landing tick counts from the play: ticks 100 to 129 are the
    // 30 ticks of the delay.
    m.Tick = 100;
    Play(m, 0, "uchiage", 9, 20);
    ASSERT_EQ(m.Spells.size(), 1u);
    EXPECT_EQ(m.Spells[0].TicksLeft, 29); // the count starts in the tick of the play
    EXPECT_EQ(m.Events().size(), 1u);     // only the play
    // Steps through ticks 101 to 129, so the landing falls in the very last step.
    auto seen = StepN(m, 29);
    const auto landed = Only(seen, EventKind::SpellLanded);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0], (SimEvent{EventKind::SpellLanded, 129, Card("uchiage"), 0, 2000, 9500, 20500}));
    EXPECT_TRUE(m.Spells.empty());
    const auto hits = Only(seen, EventKind::Damaged);
    ASSERT_FALSE(hits.empty());
    // Checks just the first damage of the run; the wall must be the first thing hurt, still at the
    // point where it was placed.
    EXPECT_EQ(hits[0], (SimEvent{EventKind::Damaged, 129, 0, target, 1100, 9500, 20500}));
}

// The distance is the same in both cases: 500 across and 17500 along. 29 moves of 600 cover 17400
// and leave about 107, less than one move, so the spell lands on its 30th. The first move is made
// in the tick of the play, tick 0, which puts the landing at tick 29. The second case uses
// EmptyBoard and still expects the flight to begin at the seat's hall position.
TEST(CombatSpells, TravellingSpellFliesFromTheHallAndLandsAsTheSpell) {
    struct Case {
        bool hall;
        int caster, cellX, cellY;
        int fromX, fromY, landTick;
    };
    // From (9000, 3000) to (9500, 20500) is 17507: 29 flights of 600, landing in the 30th.
    const Case cases[] = {{true, 0, 9, 20, 9000, 3000, 29}, {false, 1, 9, 11, 9000, 29000, 29}};
    for (const Case& c : cases) {
        Match m = c.hall ? NewMatch() : EmptyBoard();
        const int victim = Place(m, "nurikabe", 1 - c.caster, c.cellX * 1000 + 500, c.cellY * 1000 + 500).Id;
        HoldStill(m);
        Play(m, c.caster, "hitodama", c.cellX, c.cellY);
        const auto shot = EventsOf(m, EventKind::Shot);
        ASSERT_EQ(shot.size(), 1u);
        // The shot names no target entity: it flies to a fixed point.
        EXPECT_EQ(shot[0].B, 0);
        EXPECT_EQ(shot[0].Value, 0);
        EXPECT_EQ(shot[0].X, c.fromX);
        EXPECT_EQ(shot[0].Y, c.fromY);
        ASSERT_EQ(m.Projectiles.size(), 1u);
        EXPECT_TRUE(m.Projectiles[0].IsSpell);
        // More steps than the flight needs, so a late landing shows up as a wrong tick and not as
        // a missing event.
        auto seen = StepN(m, 40);
        seen.insert(seen.begin(), m.Events().begin(), m.Events().end());
        const auto landed = Only(seen, EventKind::SpellLanded);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].Tick, c.landTick);
        // An ordinary projectile reports Impact when it arrives; a spell in flight must report
        // SpellLanded in its place.
        EXPECT_TRUE(Only(seen, EventKind::Impact).empty());
        EXPECT_EQ(ById(m, victim).Hp, 3600 - 520);
        EXPECT_TRUE(m.Projectiles.empty());
    }
}

// Reads the rhythm from the event stream: a hit that freezes is a Damaged event on the wall with a
// Freeze status immediately after it.
TEST(CombatHits, YukiOnnaFreezesEveryThirdHit) {
    Match m = EmptyBoard();
    const int yuki = Place(m, "yuki-onna", 0, 9000, 9000).Id;
    Entity& wall = Place(m, "nurikabe", 1, 9000, 13000);
    const int wallId = wall.Id;
    wall.Attacking = true; // a freeze clears a swing
    HoldStill(m, yuki);
    const auto seen = StepN(m, 220);
    std::vector<int> freezeAfterHit;
    int hit = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Counts hits by their victim, so the hit number follows the order in which shots landed.
        if (seen[i].Kind != EventKind::Damaged || seen[i].B != wallId) continue;
        ++hit;
        // The bound check comes first because a Damaged event may be the last one recorded.
        const bool freeze = i + 1 < seen.size() && seen[i + 1].Kind == EventKind::StatusApplied &&
                            seen[i + 1].B == static_cast<int>(Status::Freeze);
        if (freeze) {
            freezeAfterHit.push_back(hit);
            EXPECT_EQ(seen[i + 1].A, wallId);
            EXPECT_EQ(seen[i + 1].Value, 20);
        }
    }
    // The list below expects freezes at hits 3 and 6, so at least six hits have to land within the
    // run.
    ASSERT_GE(hit, 6);
    EXPECT_EQ(freezeAfterHit, (std::vector<int>{3, 6}));
    // HitCount already includes shots still in the air, so it equals the hits that landed plus the
    // projectiles still flying.
    EXPECT_EQ(ById(m, yuki).HitCount, hit + static_cast<int>(m.Projectiles.size()));
}

// The blast is centred on the target, not on the lantern. A victim is reached when its own edge
// touches the circle: edge stands exactly 1500 + 350 away and is hit, beyond stands one unit
// farther and is not. Fliers are hit too, friends are spared.
TEST(CombatHits, KamikazeBlastSpendsTheUnit) {
    Match m = EmptyBoard();
    const int lantern = Place(m, "chochin-obake", 0, 9000, 18100).Id;
    const int stall = Place(m, "yatai", 1, 9000, 20000).Id;
    const int edge = Place(m, "kamaitachi", 1, 9000 + 1500 + 350, 20000).Id;
    const int beyond = Place(m, "kamaitachi", 1, 9000 - 1500 - 350 - 1, 20000).Id;
    const int flyer = Place(m, "yosuzume", 1, 9000, 21500).Id;
    const int friendly = Place(m, "kamaitachi", 0, 9000, 20400).Id;
    // Holds everyone else where they were placed, since one step of walking would spoil the exact
    // distances.
    HoldStill(m, lantern);
    // Hit 10, First 10: the clock starts at 0 and the blast comes on the tenth tick.
    auto seen = StepN(m, 10);
    const auto impacts = Only(seen, EventKind::Impact);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts[0],
              (SimEvent{EventKind::Impact, 9, lantern, Card("chochin-obake"), 1500, 9000, 20000}));
    std::vector<int> hit;
    for (const SimEvent& e : Only(seen, EventKind::Damaged)) {
        EXPECT_EQ(e.Value, 800);
        EXPECT_EQ(e.A, lantern);
        hit.push_back(e.B);
    }
    // Also fixes the order of the victims, which is the order they were placed in.
    EXPECT_EQ(hit, (std::vector<int>{stall, edge, flyer}));
    EXPECT_EQ(m.Get(lantern), nullptr); // spent, removed, and no death blast of 100 followed
    // 280 is the full health of a kamaitachi, so neither of the two was touched.
    EXPECT_EQ(ById(m, beyond).Hp, 280);
    EXPECT_EQ(ById(m, friendly).Hp, 280);
}

// A shot whose target dies flies on to the target's last known point. There a splash of 1000 still
// hurts the bystander 900 to the side, while a shot without splash hurts nobody.
TEST(CombatProjectiles, TargetDyingInFlight) {
    struct Case {
        const char* shooter;
        int splash;
        bool bystanderHit;
    };
    const Case cases[] = {{"kitsune", 1000, true}, {"kappa", 0, false}};
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        const int shooter = Place(m, c.shooter, 0, 9000, 9000).Id;
        const int target = Place(m, "kamaitachi", 1, 9000, 13000).Id;
        const int bystander = Place(m, "kamaitachi", 1, 9900, 13000).Id;
        HoldStill(m, shooter);
        // Stops at the first tick that leaves a shot in the air, so the target can be changed in
        // mid-flight.
        auto seen = StepUntil(m, 40, [&] { return !m.Projectiles.empty(); });
        ASSERT_EQ(m.Projectiles.size(), 1u) << c.shooter;
        const int projectile = m.Projectiles[0].Id;
        m.Get(target)->Hp = 0; // killed by something else while the shot flies
        // Keeps the shooter from firing again at the bystander; a second shot would add another
        // impact and more damage.
        m.Get(shooter)->StunTicks = 1000;
        seen = StepUntil(m, 40, [&] { return m.Projectiles.empty(); });
        const auto impacts = Only(seen, EventKind::Impact);
        ASSERT_EQ(impacts.size(), 1u) << c.shooter;
        EXPECT_EQ(impacts[0].A, projectile);
        EXPECT_EQ(impacts[0].B, Card(c.shooter));
        EXPECT_EQ(impacts[0].Value, c.splash);
        EXPECT_EQ(impacts[0].X, 9000); // the last point the target was seen at
        EXPECT_EQ(impacts[0].Y, 13000);
        const auto damaged = Only(seen, EventKind::Damaged);
        if (c.bystanderHit) {
            ASSERT_EQ(damaged.size(), 1u) << c.shooter;
            // The event's own tick is copied into the expected value, so the arrival time is not
            // checked here, but source, victim, damage and position are.
            EXPECT_EQ(damaged[0],
                      (SimEvent{EventKind::Damaged, damaged[0].Tick, shooter, bystander, 185, 9900, 13000}));
        } else {
            EXPECT_TRUE(damaged.empty()) << c.shooter;
        }
    }
}

// The shot must follow its target's current position, not the point it was fired at. The slow
// comes with the hit, in the same tick as the damage.
TEST(CombatProjectiles, HomesOnAMovingTargetAndSlows) {
    Match m = EmptyBoard();
    const int kappa = Place(m, "kappa", 0, 9000, 9000).Id;
    const int runner = Place(m, "kamaitachi", 1, 9000, 13000).Id;
    HoldStill(m, kappa);
    StepUntil(m, 40, [&] { return !m.Projectiles.empty(); });
    // The runner is stunned, so this assignment is the one thing that moves it.
    m.Get(runner)->X = 11000; // moves after the shot
    const auto seen = StepUntil(m, 40, [&] { return m.Projectiles.empty(); });
    const auto damaged = Only(seen, EventKind::Damaged);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].X, 11000);
    const auto slowed = Only(seen, EventKind::StatusApplied);
    ASSERT_EQ(slowed.size(), 1u);
    EXPECT_EQ(slowed[0], (SimEvent{EventKind::StatusApplied, damaged[0].Tick, runner,
                                   static_cast<int>(Status::Slow), 40}));
    EXPECT_EQ(ById(m, runner).SlowPercent, 35);
}

// The attacker remembers its last victim in WrappedId and applies the hold or slow when a hit
// lands on a different one. The hits are resolved directly, so no tick passes and a hold of 60
// stays at 60 throughout.
TEST(CombatHits, WrapHoldsLightSlowsHeavyOncePerVictim) {
    Match m = EmptyBoard();
    Entity& momen = Place(m, "ittan-momen", 0, 9000, 9000);
    Entity& light = Place(m, "kamaitachi", 1, 9000, 10000);
    Entity& heavy = Place(m, "nurikabe", 1, 9500, 10000);
    Entity& tower = Place(m, "taiko-tower", 1, 8000, 10000);
    struct Hit {
        Entity* target;
        bool held, slowed;
    };
    // The second hit on light repeats the victim and adds no status. After heavy has been hit,
    // light counts as new and is held again. The tower gets neither status but still replaces the
    // remembered victim.
    const Hit hits[] = {{&light, true, false}, {&light, false, false}, {&heavy, false, true},
                        {&light, true, false}, {&tower, false, false}, {&heavy, false, true}};
    for (const Hit& h : hits) {
        // Events accumulate over the direct calls; look at the new ones only.
        const std::size_t before = m.Events().size();
        // For a hit without a hold the timer must stay as it was, which for the repeated hit on
        // light is the 60 left by the first.
        const int heldBefore = h.target->HeldTicks;
        MatchRules::ResolveHit(m, momen, *h.target, 100);
        bool held = false, slowed = false;
        for (std::size_t i = before; i < m.Events().size(); ++i) {
            const SimEvent& e = m.Events()[i];
            if (e.Kind != EventKind::StatusApplied) continue;
            EXPECT_EQ(e.A, h.target->Id);
            EXPECT_EQ(e.Value, 60);
            held = held || e.B == static_cast<int>(Status::Held);
            slowed = slowed || e.B == static_cast<int>(Status::Slow);
        }
        EXPECT_EQ(held, h.held) << "target " << h.target->Id;
        EXPECT_EQ(slowed, h.slowed) << "target " << h.target->Id;
        EXPECT_EQ(momen.WrappedId, h.target->Id);
        EXPECT_EQ(h.target->HeldTicks, h.held ? 60 : heldBefore);
    }
    EXPECT_EQ(heavy.SlowPercent, 35);
    // Damage is dealt on each of the three hits on light, including the repeated one that adds no
    // status: 280 - 210 leaves 70.
    EXPECT_EQ(light.Hp, 280 - 3 * 70);
}

// The cone widens in proportion to the distance along its axis, and each victim's radius is added
// to its limits.
TEST(CombatHits, TengoCone) {
    // tengu at (9000, 10000) aiming at a kamaitachi 3000 ahead: reach 3000 + 600 + 350 = 3950,
    // half width 1000 at full reach.
    struct Case {
        int x, y, owner;
        const char* id;
        bool hit;
    };
    // Worked limits: ahead 3950 + 350 = 4300, so Y 14300 is in and 14301 is out. Behind, the
    // radius alone counts, so 10000 - 350 = 9650 is the last hit. To the side at 3000 ahead, the
    // half width is 1000 * 3000 / 3950, about 759.5, plus 350 gives about 1109.5: an offset of
    // 1109 is in and 1110 is out. X 7891 is the same 1109 on the other side.
    const Case cases[] = {
        {9000, 14300, 1, "kamaitachi", true},   // far side: along the axis up to reach plus its radius
        {9000, 14301, 1, "kamaitachi", false},  //
        {9000, 9650, 1, "kamaitachi", true},    // just behind, within its own radius
        {9000, 9649, 1, "kamaitachi", false},   // farther back than its radius
        {10109, 13000, 1, "kamaitachi", true},  // the cone's edge beside the target
        {10110, 13000, 1, "kamaitachi", false}, //
        {7891, 13000, 1, "yosuzume", true},     // air is in its targets too
        {9000, 12000, 0, "kamaitachi", false},  // a friend
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& tengu = Place(m, "tengu", 0, 9000, 10000);
        Entity& target = Place(m, "kamaitachi", 1, 9000, 13000);
        Entity& other = Place(m, c.id, c.owner, c.x, c.y);
        const int otherId = other.Id, targetId = target.Id;
        MatchRules::ResolveHit(m, tengu, target, 100);
        bool otherHit = false, targetHit = false;
        for (const SimEvent& e : m.Events()) {
            if (e.Kind != EventKind::Damaged) continue;
            EXPECT_EQ(e.Value, 180);
            otherHit = otherHit || e.B == otherId;
            targetHit = targetHit || e.B == targetId;
        }
        EXPECT_EQ(otherHit, c.hit) << c.x << "," << c.y;
        // The unit aimed at is hit in each case, whatever happens to the other one.
        EXPECT_TRUE(targetHit);
        const auto impact = EventsOf(m, EventKind::Impact);
        // One Impact describes the whole cone, however many it hit, and its value is the reach.
        ASSERT_EQ(impact.size(), 1u);
        EXPECT_EQ(impact[0].A, tengu.Id);
        EXPECT_EQ(impact[0].Value, 3950);
        // Every victim is pushed 1000 away from the tengu.
        EXPECT_EQ(target.Y, 14000);
    }
}

TEST(CombatHits, AreaShapes) {
    // oni splashes around its target; tanuki around itself (its radius plus the splash) with a push.
    Match m = EmptyBoard();
    Entity& oni = Place(m, "oni", 0, 9000, 10000);
    Entity& target = Place(m, "nurikabe", 1, 9000, 12000);
    Entity& nearTarget = Place(m, "kamaitachi", 1, 10800, 12000); // 1800 from the target: 1500 + 350 reach
    Entity& nearOni = Place(m, "kamaitachi", 1, 7000, 10000);     // far from the target
    MatchRules::ResolveHit(m, oni, target, 100);
    EXPECT_EQ(target.Hp, 3600 - 300);
    // Health may go below zero, here to -20. ResolveHit does not remove the dead, so the entity
    // can still be read.
    EXPECT_EQ(nearTarget.Hp, 280 - 300);
    EXPECT_EQ(nearOni.Hp, 280);
    auto impact = EventsOf(m, EventKind::Impact);
    ASSERT_EQ(impact.size(), 1u);
    EXPECT_EQ(impact[0], (SimEvent{EventKind::Impact, 0, oni.Id, Card("oni"), 1500, 9000, 12000}));

    Match t = EmptyBoard();
    Entity& tanuki = Place(t, "tanuki", 0, 9000, 10000);
    Entity& victim = Place(t, "nurikabe", 1, 9000, 12000);
    // 1850 lies inside the total of 2150 by 300, so the hit does not hang on rounding.
    Entity& side = Place(t, "kamaitachi", 1, 7000 + 150, 10000); // 1850 away: 600 + 1200 + 350 - 300
    MatchRules::ResolveHit(t, tanuki, victim, 100);
    EXPECT_EQ(victim.Hp, 3600 - 180);
    EXPECT_EQ(side.Hp, 280 - 180);
    EXPECT_EQ(side.X, 7150 - 500);    // pushed away from the tanuki
    EXPECT_EQ(victim.Y, 12000 + 250); // heavy: half of 500
    impact = EventsOf(t, EventKind::Impact);
    ASSERT_EQ(impact.size(), 1u);
    // The blast sits on the tanuki itself, and the reported 1800 is its radius of 600 plus the
    // splash of 1200.
    EXPECT_EQ(impact[0], (SimEvent{EventKind::Impact, 0, tanuki.Id, Card("tanuki"), 1800, 9000, 10000}));
}

// Strength and duration are merged separately, each taking the larger value. An active 50 % with
// 10 ticks left, hit by 35 % for 40, becomes 50 % for 40 ticks. A percentage left over with zero
// ticks counts for nothing, so the last case ends at 35 and not 50.
TEST(CombatStatuses, SlowKeepsTheStrongerWhileActiveAndTheLonger) {
    struct Case {
        const char* name;
        int ticksBefore, percentBefore;
        int percent, ticks;
        int ticksAfter, percentAfter;
    };
    const Case cases[] = {
        {"fresh", 0, 0, 35, 40, 40, 35},
        {"stronger_active_kept", 10, 50, 35, 40, 40, 50},
        {"longer_active_kept", 60, 20, 35, 40, 60, 35},
        {"expired_strength_forgotten", 0, 50, 35, 40, 40, 35},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        Entity& t = Place(m, "kamaitachi", 1, 9000, 12000);
        t.SlowTicks = c.ticksBefore;
        t.SlowPercent = c.percentBefore;
        const std::size_t before = m.Events().size(); // after the spawn's own event
        MatchRules::Slow(m, t, c.percent, c.ticks);
        EXPECT_EQ(t.SlowTicks, c.ticksAfter) << c.name;
        EXPECT_EQ(t.SlowPercent, c.percentAfter) << c.name;
        // The event reports the duration of this slow, not the one left on the target.
        ASSERT_EQ(m.Events().size(), before + 1) << c.name;
        EXPECT_EQ(m.Events()[before],
                  (SimEvent{EventKind::StatusApplied, 0, t.Id, static_cast<int>(Status::Slow), c.ticks}))
            << c.name;
    }
}

// The order is damage first, then waking a hall, then the statuses, then the push. A victim at
// zero health stops after the damage. A hit that deals nothing emits no Damaged event but still
// applies its statuses.
TEST(CombatStatuses, HitOneDamageThenStatusesOnlyOnTheLiving) {
    // One hit through HitOne on a target whose swing is under way, pushed from (9000, 10000).
    struct Case {
        const char* name;
        const char* target; // nullptr: seat 1's captain hall, asleep
        int hp;             // -1: full
        int damage, towerPercent;
        Effects fx;
        int freezeBefore;
        std::vector<EventKind> events;
        int dealt; // the Damaged event's value
        int hpAfter, freezeAfter, yAfter;
    };
    // In order: slow percentage, slow ticks, freeze ticks, stun ticks, push distance.
    const Effects all{35, 40, 20, 10, 500};
    using K = EventKind;
    // The tower percentage changes damage to the hall alone: 160 at 30 % is 48, and at 0 %
    // nothing, so the hall is stunned but sleeps on. The unit at 30 % and the building at 0 % both
    // take the full 100. A shorter freeze of 20 leaves the 30 already running, yet its event is
    // still sent.
    const Case cases[] = {
        {"unit_takes_all",
         "kamaitachi",
         -1,
         100,
         30,
         all,
         0,
         {K::Damaged, K::StatusApplied, K::StatusApplied, K::StatusApplied, K::Pushed},
         100,
         180,
         20,
         12500},
        {"killed_gets_nothing_more", "kamaitachi", 100, 100, 100, all, 0, {K::Damaged}, 100, 0, 0, 12000},
        {"longer_freeze_kept",
         "kamaitachi",
         -1,
         10,
         100,
         {0, 0, 20, 0, 0},
         30,
         {K::Damaged, K::StatusApplied},
         10,
         270,
         30,
         12000},
        {"no_damage_still_freezes",
         "kamaitachi",
         -1,
         0,
         100,
         {0, 0, 20, 0, 0},
         0,
         {K::StatusApplied},
         0,
         280,
         20,
         12000},
        // A tower takes its percentage and is never pushed; a hall is woken by damage only.
        {"hall_woken_by_damage",
         nullptr,
         -1,
         160,
         30,
         {0, 0, 0, 10, 500},
         0,
         {K::Damaged, K::CaptainAwake, K::StatusApplied},
         48,
         4800 - 48,
         0,
         29000},
        {"hall_not_woken_by_nothing",
         nullptr,
         -1,
         160,
         0,
         {0, 0, 0, 10, 0},
         0,
         {K::StatusApplied},
         0,
         4800,
         0,
         29000},
        // The tower percentage is for towers only; buildings take the full damage and stay put.
        {"building_full_damage_no_push",
         "yatai",
         -1,
         100,
         0,
         {0, 0, 0, 0, 500},
         0,
         {K::Damaged},
         100,
         900,
         0,
         12000},
    };
    for (const Case& c : cases) {
        Match m = NewMatch();
        Entity& t = c.target != nullptr ? Place(m, c.target, 1, 9000, 12000) : *m.Captain(1);
        if (c.hp >= 0) t.Hp = c.hp;
        t.FreezeTicks = c.freezeBefore;
        t.Attacking = true;
        t.AttackClock = 300;
        // Taken before the hit, because the Damaged event reports where the victim stood before
        // any push.
        const int x = t.X, y = t.Y;
        const std::size_t before = m.Events().size(); // after the spawn's own event
        // 77 is the source id, expected back as A in the Damaged event; (9000, 10000) is the point
        // the push leads away from.
        MatchRules::HitOne(m, 77, t, c.damage, c.towerPercent, c.fx, 9000, 10000);
        std::vector<EventKind> kinds;
        for (std::size_t i = before; i < m.Events().size(); ++i) kinds.push_back(m.Events()[i].Kind);
        EXPECT_EQ(kinds, c.events) << c.name;
        if (!kinds.empty() && kinds[0] == K::Damaged) {
            EXPECT_EQ(m.Events()[before], (SimEvent{K::Damaged, 0, 77, t.Id, c.dealt, x, y})) << c.name;
        }
        EXPECT_EQ(t.Hp, c.hpAfter) << c.name;
        EXPECT_EQ(t.FreezeTicks, c.freezeAfter) << c.name;
        EXPECT_EQ(t.Y, c.yAfter) << c.name;
        // A freeze or a stun cancels the swing of a survivor. A killed victim keeps its swing
        // fields untouched, since nothing after the damage is applied to it.
        const bool clearsSwing = t.Hp > 0 && (c.fx.FreezeTicks > 0 || c.fx.StunTicks > 0);
        EXPECT_EQ(t.Attacking, !clearsSwing) << c.name;
        EXPECT_EQ(t.AttackClock, clearsSwing ? 0 : 300) << c.name;
        if (c.target == nullptr) {
            EXPECT_EQ(t.Awake, c.dealt > 0) << c.name;
        }
    }
}

// The limit is inclusive: at 500 the shot lands, at 501 it moves and is left 1 short. With two
// shots in the list, removing the first during the pass must not make the pass skip the second.
TEST(CombatProjectiles, LandsWhenWithinOneStepAndTheNextTakesItsPlace) {
    // A shot of speed 500 lands when its target point is at most 500 away, else moves 500 closer.
    struct Case {
        int distance;
        bool lands;
    };
    for (const Case c : {Case{499, true}, Case{500, true}, Case{501, false}}) {
        Match m = EmptyBoard();
        const int target = Place(m, "nurikabe", 1, 9000, 12000).Id;
        Projectile p;
        p.Id = m.NextId++;
        p.Owner = 0;
        p.SourceId = 99;
        p.SourceCard = Card("kappa");
        p.X = 9000;
        // Places the shot directly below the target, so the distance lies on Y alone and no
        // rounding enters.
        p.Y = 12000 - c.distance;
        p.TargetId = target;
        p.Speed = 500;
        p.Damage = 100;
        p.Hits = Targets::GroundAndAir;
        m.Projectiles.push_back(p);
        // A second shot right on its target: it lands in the same pass whatever the first does.
        Projectile q = p;
        q.Id = m.NextId++;
        q.Y = 12000;
        m.Projectiles.push_back(q);
        MatchRules::UpdateProjectiles(m);
        std::vector<int> impacts;
        for (const SimEvent& e : EventsOf(m, EventKind::Impact)) impacts.push_back(e.A);
        // Ids in landing order, which must be the order of the list.
        EXPECT_EQ(impacts, c.lands ? (std::vector<int>{p.Id, q.Id}) : (std::vector<int>{q.Id})) << c.distance;
        if (c.lands) {
            EXPECT_TRUE(m.Projectiles.empty()) << c.distance;
        } else {
            ASSERT_EQ(m.Projectiles.size(), 1u) << c.distance;
            EXPECT_EQ(m.Projectiles[0].Id, p.Id);
            EXPECT_EQ(m.Projectiles[0].Y, 12000 - 1);
        }
    }
}

// Each update takes one tick off a spell and lands it at zero or below. From {1, 3, 0} the first
// and last land and the middle one waits with 2. Landing two in one pass checks that removal
// neither skips a spell nor changes the order.
TEST(CombatSpells, DueSpellsLeaveTheListBeforeTheyLand) {
    struct Case {
        std::vector<int> ticksLeft;
        std::vector<int> landed;  // indexes into ticksLeft, in landing order
        std::vector<int> waiting; // TicksLeft of those left, in order
    };
    const Case cases[] = {
        {{1, 1}, {0, 1}, {}},
        {{2, 1}, {1}, {1}},
        {{1, 3, 0}, {0, 2}, {2}},
    };
    for (const Case& c : cases) {
        Match m = EmptyBoard();
        std::vector<int> ids;
        for (std::size_t i = 0; i < c.ticksLeft.size(); ++i) {
            PendingSpell s;
            s.Id = m.NextId++;
            s.Owner = 0;
            s.Card = Card("uchiage");
            s.X = 1000 + 1000 * static_cast<int>(i);
            s.Y = 20000;
            s.TicksLeft = c.ticksLeft[i];
            m.Spells.push_back(s);
            // Holds each spell's X, not its Id: the spells lie at 1000, 2000 and so on, and the
            // landing event's X tells which one it was.
            ids.push_back(s.X);
        }
        MatchRules::UpdateSpells(m);
        std::vector<int> landedAt;
        for (const SimEvent& e : EventsOf(m, EventKind::SpellLanded)) landedAt.push_back(e.X);
        std::vector<int> expected;
        for (const int i : c.landed) expected.push_back(ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(landedAt, expected);
        std::vector<int> left;
        for (const PendingSpell& s : m.Spells) left.push_back(s.TicksLeft);
        EXPECT_EQ(left, c.waiting);
    }
}

// The three stand on the same spot because the mask looks at what a target is, not where it is.
// Ground covers buildings as well as walking units, while BuildingsOnly leaves out both kinds of
// unit.
TEST(CombatHits, MaskDecidesWhatCanBeHit) {
    Match m = EmptyBoard();
    const Entity& ground = Place(m, "kamaitachi", 1, 9000, 9000);
    const Entity& air = Place(m, "yosuzume", 1, 9000, 9000);
    const Entity& building = Place(m, "yatai", 1, 9000, 9000);
    struct Case {
        Targets mask;
        bool ground, air, building;
    };
    const Case cases[] = {{Targets::Ground, true, false, true},
                          {Targets::Air, false, true, false},
                          {Targets::GroundAndAir, true, true, true},
                          {Targets::BuildingsOnly, false, false, true},
                          {Targets::None, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(MatchRules::Hits(c.mask, ground), c.ground) << static_cast<int>(c.mask);
        EXPECT_EQ(MatchRules::Hits(c.mask, air), c.air) << static_cast<int>(c.mask);
        EXPECT_EQ(MatchRules::Hits(c.mask, building), c.building) << static_cast<int>(c.mask);
    }
}

} // namespace
} // namespace Quildor::Sim
