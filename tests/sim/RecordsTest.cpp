/*
 * Pins down the small value types of the simulation: equality, hash, text form, derived properties
 * and default state. Values are built by hand with no match running and compared mostly with
 * literals, so moving an enumerator, changing a text format or changing a default fails here
 * first. The entity test changes one entity step by step, so its checks depend on the assignments
 * above them and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "sim/Cards.h"
#include "sim/Effects.h"
#include "sim/Entity.h"
#include "sim/EventKind.h"
#include "sim/PlayInput.h"
#include "sim/Projectile.h"
#include "sim/SimEvent.h"
#include "sim/TimedInput.h"

namespace Quildor::Sim {
namespace {

TEST(PlayInput, EqualityHashAndText) {
    const PlayInput a(0, 3, 4, 5), b(0, 3, 4, 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.HashCode(), b.HashCode());
    // The fields fold in the order seat, card, column, row: 0, then 3, then 3 * 31 + 4 = 97, then
    // 97 * 31 + 5 = 3012.
    EXPECT_EQ(a.HashCode(), ((0 * 31 + 3) * 31 + 4) * 31 + 5);
    EXPECT_EQ(a.ToString(), "p0 kappa (4,5)");
    for (const PlayInput& other :
         {PlayInput(1, 3, 4, 5), PlayInput(0, 2, 4, 5), PlayInput(0, 3, 5, 5), PlayInput(0, 3, 4, 6)})
        EXPECT_NE(a, other) << other.ToString();
    EXPECT_EQ(PlayInput(1, 24, 17, 31).ToString(), "p1 gashadokuro-skull (17,31)");
}

TEST(PlayInput, HashWrapsInThirtyTwoBits) {
    const PlayInput big(2000000000, 2000000000, 2000000000, 2000000000);
    // The expected value is worked out unsigned, because signed overflow is undefined in C++; only
    // the finished 32 bits are turned into an int.
    std::uint32_t h = 2000000000u;
    for (int i = 0; i < 3; ++i) h = h * 31u + 2000000000u;
    EXPECT_EQ(big.HashCode(), static_cast<int>(h));
}

TEST(PlayInput, TextOfACardOutsideTheTable) {
    // Plays come from the network too; their text must not read past the table.
    EXPECT_EQ(PlayInput(0, 25, 1, 2).ToString(), "p0 25 (1,2)");
    // An unknown seat and cells off the board are printed as they are.
    EXPECT_EQ(PlayInput(7, -1, -4, 99).ToString(), "p7 -1 (-4,99)");
}

TEST(TimedInput, HoldsTickAndPlay) {
    const TimedInput t(40, PlayInput(1, 2, 3, 4));
    EXPECT_EQ(t.Tick, 40);
    EXPECT_EQ(t.Input, PlayInput(1, 2, 3, 4));
    EXPECT_EQ(t, TimedInput(40, PlayInput(1, 2, 3, 4)));
    EXPECT_NE(t, TimedInput(41, PlayInput(1, 2, 3, 4)));
}

TEST(SimEvent, TextNamesTheKind) {
    // The braces fill kind, tick, a, b, v, x and y in that order, while the text puts the tick
    // before the kind.
    const SimEvent damaged{EventKind::Damaged, 12, 3, 7, 100, 9000, -6500};
    EXPECT_EQ(damaged.ToString(), "12 Damaged a=3 b=7 v=100 (9000,-6500)");
    const SimEvent ended{EventKind::MatchEnded, 3600, -1, 0, 4, 0, 0};
    EXPECT_EQ(ended.ToString(), "3600 MatchEnded a=-1 b=0 v=4 (0,0)");
}

TEST(EventKind, NamesInOrder) {
    const char* names[] = {"CardPlayed",     "Spawned",       "AttackStarted", "Damaged",      "Shot",
                           "Impact",         "StatusApplied", "Pushed",        "Jumped",       "Died",
                           "TowerDestroyed", "CaptainAwake",  "SpellLanded",   "PhaseChanged", "MatchEnded"};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(EventKindName(static_cast<EventKind>(i)), names[i]);
    // One past the last kind has no name, so its number is the text.
    EXPECT_EQ(EventKindName(static_cast<EventKind>(15)), "15");
}

TEST(Entity, DefaultsAndProperties) {
    Entity e;
    EXPECT_EQ(e.Card, -1);
    EXPECT_TRUE(e.PounceReady);
    EXPECT_TRUE(e.Awake);
    EXPECT_FALSE(e.Alive());
    e.Stats = &*Cards::ById("nue").Unit;
    e.Hp = 1;
    EXPECT_TRUE(e.Alive());
    // The layer comes from the stats of the nue here, so the pointer has to be set first.
    EXPECT_EQ(e.Layer(), Layer::Air);
    EXPECT_FALSE(e.IsBuilding());
    EXPECT_FALSE(e.IsTower());
    e.Kind = EntityKind::Building; // a building is on the ground whatever its stats say
    EXPECT_EQ(e.Layer(), Layer::Ground);
    EXPECT_TRUE(e.IsBuilding());
    EXPECT_FALSE(e.IsTower());
    e.Kind = EntityKind::GuardTower;
    EXPECT_TRUE(e.IsTower());
    e.JumpTicks = 3;
    EXPECT_TRUE(e.Jumping());
    EXPECT_TRUE(e.InCanalJump());
    // The timer is still 3; the flag alone turns a canal jump into a pounce.
    e.JumpIsPounce = true;
    EXPECT_TRUE(e.Jumping());
    EXPECT_FALSE(e.InCanalJump());
    EXPECT_EQ(Projectile{}.TowerPercent, 100);
    EXPECT_EQ(Effects::None, Effects{});
    EXPECT_EQ(Effects::None.Push, 0);
}

} // namespace
} // namespace Quildor::Sim
