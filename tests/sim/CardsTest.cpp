/*
 * Pins the card table and the two tower blocks to literal numbers, so that a changed rule value
 * fails here with the card and column named. The first test settles count, indices and ids. The
 * row tests then fetch cards by index and compare them field by field, and later tests fetch by
 * id, scan the whole table or try inputs that must be refused. No test keeps state for another, so
 * they can run in any order. The bot's score tests are worked out from some of the same costs,
 * counts and hp, so a change to those has to be carried over there too.
 */
#include "sim/Cards.h"

#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "sim/Decks.h"
#include "tests/support/ThrowsInvalidArgument.h"

namespace Quildor::Sim {
namespace {

TEST(Cards, TableShapeAndIndices) {
    // An assertion rather than an expectation: with another count the fixed indices used below
    // would no longer mean the same cards, so the test stops here.
    ASSERT_EQ(Cards::Count, 25);
    std::set<std::string> ids;
    int units = 0, buildings = 0, spells = 0;
    for (int i = 0; i < Cards::Count; ++i) {
        const CardDef& c = Cards::Get(i);
        EXPECT_EQ(c.Index, i);
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(ids.insert(c.Id).second) << "duplicate id " << c.Id;
        EXPECT_EQ(Cards::IndexOf(c.Id), i);
        // Addresses are compared, not contents: lookup by index, by id and through Find must all
        // lead to the one table entry, never to an equal copy.
        EXPECT_EQ(&Cards::ById(c.Id), &c);
        EXPECT_EQ(Cards::Find(c.Id), &c);
        if (c.Kind == CardKind::Spell) {
            ++spells;
            // Exactly one of the two optional stat blocks is filled, and Kind tells which. Code
            // that dereferences Unit or Spell after looking at Kind relies on this.
            EXPECT_TRUE(c.Spell.has_value() && !c.Unit.has_value()) << c.Id;
        } else {
            (c.Kind == CardKind::Unit ? units : buildings)++;
            EXPECT_TRUE(c.Unit.has_value() && !c.Spell.has_value()) << c.Id;
        }
    }
    // The three totals add up to the table size, 18 + 3 + 4 = 25, so a card moved to another kind
    // breaks two of them at once.
    EXPECT_EQ(units, 18); // 17 playable and the hidden skull
    EXPECT_EQ(buildings, 3);
    EXPECT_EQ(spells, 4);
    EXPECT_EQ(Cards::Get(3).Id, "kappa");
    EXPECT_EQ(Cards::Get(0).Count, 8);
    EXPECT_EQ(Cards::Get(16).Cost, 8);
}

// The card table is shared with the match server: every number below is part of the rules.
TEST(Cards, UnitAndBuildingRows) {
    constexpr CardKind U = CardKind::Unit, B = CardKind::Building;
    constexpr Rarity C = Rarity::Common, R = Rarity::Rare, E = Rarity::Epic, L = Rarity::Legendary;
    constexpr Layer G = Layer::Ground, A = Layer::Air;
    constexpr Targets TG = Targets::Ground, TGA = Targets::GroundAndAir, TB = Targets::BuildingsOnly,
                      TN = Targets::None;
    // Rows are filled by position, so the field order here is the column order of the table below.
    // Neighbouring ints can be swapped without a compile error. Oni reads as cost 5, count 1, hp
    // 2250, damage 300, period 36, hit 16, first 10, range 1200, then ground layer, speed 45,
    // ground targets, radius 750, mass 10, sight 5500, and an area at the target of radius 1500.
    struct Row {
        int index;
        const char* id;
        CardKind kind;
        Rarity rarity;
        int cost, count, hp, damage, period, hit, first, range;
        Layer layer;
        int speed;
        Targets targets;
        int radius, mass, sight;
        AreaShape area;
        int areaRadius, projectileSpeed, push, lifetime;
    };
    constexpr AreaShape N = AreaShape::None, T = AreaShape::AtTarget, S = AreaShape::AroundSelf,
                        K = AreaShape::Cone;
    // Holds 21 rows: indices 0 to 19 and 24. The gap from 20 to 23 is the spells, which have their
    // own test.
    const Row rows[] = {
        {0, "bake-zori", U, C, 2, 8, 85, 75, 20, 8, 4, 500, G, 120, TG, 300, 1, 5500, N, 0, 0, 0, 0},
        {1, "kamaitachi", U, C, 3, 3, 280, 110, 22, 6, 4, 800, G, 120, TG, 350, 2, 5500, N, 0, 0, 0, 0},
        {2, "yosuzume", U, C, 3, 4, 170, 85, 22, 8, 4, 1600, A, 90, TGA, 350, 2, 5500, N, 0, 0, 0, 0},
        {3, "kappa", U, C, 3, 1, 600, 100, 28, 12, 8, 5000, G, 60, TGA, 500, 4, 5500, N, 0, 500, 0, 0},
        {4, "kasa-obake", U, C, 4, 1, 1450, 250, 30, 12, 8, 800, G, 120, TB, 500, 5, 5500, N, 0, 0, 0, 0},
        {5, "oni", U, R, 5, 1, 2250, 300, 36, 16, 10, 1200, G, 45, TG, 750, 10, 5500, T, 1500, 0, 0, 0},
        {6, "tanuki", U, R, 4, 1, 1500, 180, 30, 12, 8, 1000, G, 60, TG, 600, 8, 5500, S, 1200, 0, 500, 0},
        {7, "bakeneko", U, R, 3, 1, 650, 170, 20, 6, 4, 800, G, 90, TG, 450, 4, 5500, N, 0, 0, 0, 0},
        {8, "kitsune", U, R, 4, 1, 650, 185, 32, 14, 10, 5500, G, 60, TGA, 500, 4, 5500, T, 1000, 450, 0, 0},
        {9, "nurikabe", U, R, 5, 1, 3600, 260, 32, 18, 12, 800, G, 45, TB, 800, 18, 5500, N, 0, 0, 0, 0},
        {10, "chochin-obake", U, R, 4, 1, 1300, 800, 10, 10, 10, 500, A, 90, TB, 500, 4, 5500, T, 1500, 0, 0,
         0},
        {11, "rokurokubi", U, E, 4, 1, 1250, 220, 32, 14, 10, 2500, G, 60, TG, 500, 5, 5500, N, 0, 0, 0, 0},
        {12, "nue", U, E, 4, 1, 900, 140, 32, 14, 10, 3500, A, 90, TGA, 600, 6, 5500, T, 1200, 0, 0, 0},
        {13, "tengu", U, E, 5, 1, 1100, 180, 36, 14, 10, 3000, A, 90, TGA, 600, 6, 5500, K, 0, 0, 1000, 0},
        {14, "ittan-momen", U, E, 4, 1, 950, 70, 10, 8, 8, 800, A, 90, TGA, 500, 4, 5500, N, 0, 0, 0, 0},
        {15, "yuki-onna", U, L, 4, 1, 700, 140, 30, 12, 8, 5500, G, 60, TGA, 500, 4, 5500, N, 0, 550, 0, 0},
        {16, "gashadokuro", U,  L,    8, 1,    4200, 340, 48, 26, 16, 1600, G, 30,
         TG, 1000,          20, 5500, T, 2000, 0,    0,   0},
        {17, "taiko-tower", B, C,    4, 1,    1100, 90, 24, 8, 8, 3000, G, 0,
         TG, 1000,          4, 3000, S, 3000, 0,    0,  600},
        {18, "tsutsu", B, R, 4, 1, 900, 140, 20, 4, 4, 6500, G, 0, TGA, 1000, 4, 6500, N, 0, 800, 0, 700},
        {19, "yatai", B, R, 5, 1, 1000, 0, 0, 0, 0, 0, G, 0, TN, 1000, 4, 0, N, 0, 0, 0, 800},
        {24, "gashadokuro-skull", U, L, 0, 1, 500, 120, 24, 10, 6, 800, G, 90, TG, 450, 4, 5500, N, 0, 0, 0,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const CardDef& c = Cards::Get(r.index);
        // Must come before the dereference below, since reading an empty optional is undefined. A
        // failure leaves the whole test, so the rows after it go unchecked.
        ASSERT_TRUE(c.Unit.has_value());
        const UnitStats& s = *c.Unit;
        EXPECT_EQ(c.Id, r.id);
        EXPECT_EQ(c.Kind, r.kind);
        EXPECT_EQ(c.Rarity, r.rarity);
        EXPECT_EQ(c.Cost, r.cost);
        EXPECT_EQ(c.Count, r.count);
        // Hidden has no column of its own; it is derived from the index, as 24 is the only hidden
        // card.
        EXPECT_EQ(c.Hidden, r.index == 24);
        // The two arrays run in parallel, so a field added to one needs its partner at the same
        // place in the other. The number in a failure message counts from 0: column 0 is hp,
        // column 5 is range and column 9 is sight.
        const int got[] = {s.Hp,    s.Damage, s.Period, s.Hit,  s.First,
                           s.Range, s.Speed,  s.Radius, s.Mass, s.Sight};
        const int want[] = {r.hp,    r.damage, r.period, r.hit,  r.first,
                            r.range, r.speed,  r.radius, r.mass, r.sight};
        for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << "column " << i;
        EXPECT_EQ(s.Layer, r.layer);
        EXPECT_EQ(s.Targets, r.targets);
        EXPECT_EQ(s.Area, r.area);
        EXPECT_EQ(s.AreaRadius, r.areaRadius);
        EXPECT_EQ(s.ProjectileSpeed, r.projectileSpeed);
        EXPECT_EQ(s.Push, r.push);
        EXPECT_EQ(s.Lifetime, r.lifetime);
    }
    // The remaining specials, each on the one card that has it.
    const UnitStats& tengu = *Cards::ById("tengu").Unit;
    EXPECT_EQ(tengu.ConeWidth, 2000);
    const UnitStats& cat = *Cards::ById("bakeneko").Unit;
    EXPECT_EQ(cat.PounceRange, 3000);
    EXPECT_EQ(cat.PounceDamagePercent, 150);
    const UnitStats& lantern = *Cards::ById("chochin-obake").Unit;
    EXPECT_EQ(lantern.DeathDamage, 100);
    EXPECT_EQ(lantern.DeathRadius, 1000);
    const UnitStats& cloth = *Cards::ById("ittan-momen").Unit;
    EXPECT_EQ(cloth.WrapHoldTicks, 60);
    EXPECT_EQ(cloth.WrapHeavyMass, 10);
    EXPECT_EQ(cloth.WrapSlowPercent, 35);
    const UnitStats& snow = *Cards::ById("yuki-onna").Unit;
    EXPECT_EQ(snow.FreezeEvery, 3);
    EXPECT_EQ(snow.FreezeTicks, 20);
}

TEST(Cards, SpellRows) {
    struct Row {
        int index;
        const char* id;
        Rarity rarity;
        int cost, radius, damage, towerPercent, stunTicks, push, delay, travel;
    };
    const Row rows[] = {
        {20, "hanabi", Rarity::Common, 2, 2500, 160, 30, 10, 0, 0, 0},
        {21, "kaze", Rarity::Rare, 3, 3500, 120, 30, 0, 2000, 0, 0},
        {22, "hitodama", Rarity::Rare, 4, 2500, 520, 30, 0, 500, 0, 600},
        {23, "uchiage", Rarity::Epic, 6, 2000, 1100, 35, 0, 0, 30, 0},
    };
    // Same scheme as the unit rows, with column 0 the radius and column 6 the travel time.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const CardDef& c = Cards::Get(r.index);
        ASSERT_TRUE(c.Spell.has_value());
        EXPECT_EQ(c.Id, r.id);
        EXPECT_EQ(c.Kind, CardKind::Spell);
        EXPECT_EQ(c.Rarity, r.rarity);
        EXPECT_EQ(c.Cost, r.cost);
        // Count is not a column because it is 1 for all four spells.
        EXPECT_EQ(c.Count, 1);
        const SpellStats& s = *c.Spell;
        const int got[] = {s.Radius, s.Damage, s.TowerPercent, s.StunTicks, s.Push, s.Delay, s.Travel};
        const int want[] = {r.radius, r.damage, r.towerPercent, r.stunTicks, r.push, r.delay, r.travel};
        for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << "column " << i;
    }
}

TEST(Cards, OnlyTheSkullIsHidden) {
    const CardDef& skull = Cards::Get(24);
    EXPECT_EQ(skull.Id, "gashadokuro-skull");
    EXPECT_TRUE(skull.Hidden);
    EXPECT_EQ(skull.Cost, 0);
    const std::vector<int> playable = Cards::Playable();
    // The size is asserted first because the loop below indexes up to 23 and would run past the
    // end of a shorter list.
    ASSERT_EQ(playable.size(), 24u);
    // Position equals card index only because the hidden card is the last one. A hidden card
    // placed earlier would shift every playable card after it.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(playable[static_cast<std::size_t>(i)], i);
}

TEST(Cards, UnknownIdIsRefusedWithItsNameOrFoundAsNone) {
    // Ids match exactly: a capital letter or a trailing space is enough to miss kappa.
    for (const char* id : {"Kappa", "", "kappa ", "nothing", "fox-fire"}) {
        EXPECT_TRUE(
            Testing::ThrowsInvalidArgument([&] { Cards::IndexOf(id); }, std::string("No card called ") + id))
            << "'" << id << "'";
        // The lookups differ in how they fail: IndexOf and ById throw, while Find returns null, so
        // a caller of Find has to check the result.
        EXPECT_THROW(Cards::ById(id), std::invalid_argument);
        EXPECT_EQ(Cards::Find(id), nullptr) << "'" << id << "'";
    }
}

TEST(Cards, SightIsRaisedToRangeForUnitsOnly) {
    for (const CardDef& c : Cards::All()) {
        if (!c.Unit) continue;
        if (c.Kind == CardKind::Unit) {
            // Kitsune and yuki-onna are the tightest cases, with range and sight both 5500.
            EXPECT_GE(c.Unit->Sight, c.Unit->Range) << c.Id;
        }
    }
    struct Case {
        const char* id;
        int sight;
    };
    // Buildings keep a sight as short as their range: taiko-tower stays at 3000 and yatai at 0,
    // well under the 5500 of the units listed.
    const Case cases[] = {
        {"bake-zori", 5500},   {"kappa", 5500},  {"kitsune", 5500}, {"yuki-onna", 5500},
        {"taiko-tower", 3000}, {"tsutsu", 6500}, {"yatai", 0},      {"gashadokuro-skull", 5500}};
    for (const Case& c : cases) EXPECT_EQ(Cards::ById(c.id).Unit->Sight, c.sight) << c.id;
    EXPECT_EQ(Cards::ById("yatai").Unit->Targets, Targets::None);
}

TEST(Cards, HitsAir) {
    // These are the eight cards whose row above targets ground and air. Flying is not enough:
    // chochin-obake is in the air layer but goes for buildings only, so it is absent.
    const std::set<std::string> air = {"yosuzume", "kappa",       "kitsune",   "nue",
                                       "tengu",    "ittan-momen", "yuki-onna", "tsutsu"};
    // Comparing with membership checks both directions, so a card that wrongly hits air fails as
    // well as one that wrongly does not. Spells are in the loop too and must give false.
    for (const CardDef& c : Cards::All()) EXPECT_EQ(Decks::HitsAir(c.Index), air.count(c.Id) == 1) << c.Id;
    // The indices just outside the table, -1 and 25, give false instead of throwing.
    EXPECT_FALSE(Decks::HitsAir(-1));
    EXPECT_FALSE(Decks::HitsAir(25));
}

TEST(Cards, NamedCardsInStatsResolve) {
    const UnitStats& gasha = *Cards::ById("gashadokuro").Unit;
    EXPECT_EQ(Cards::IndexOf(gasha.SplitInto), 24);
    EXPECT_EQ(gasha.SplitCount, 2);
    const UnitStats& yatai = *Cards::ById("yatai").Unit;
    EXPECT_EQ(Cards::IndexOf(yatai.Spawns), 0);
    EXPECT_EQ(yatai.SpawnCount, 2);
    EXPECT_EQ(yatai.SpawnEvery, 140);
    for (const CardDef& c : Cards::All()) {
        if (!c.Unit) continue;
        if (!c.Unit->SplitInto.empty()) {
            // IndexOf throws on an unknown id, so a misspelt card name in the stats is caught
            // here.
            EXPECT_NO_THROW(Cards::IndexOf(c.Unit->SplitInto)) << c.Id;
        }
        if (!c.Unit->Spawns.empty()) {
            EXPECT_NO_THROW(Cards::IndexOf(c.Unit->Spawns)) << c.Id;
        }
        // The indices the tick loop uses are those same cards, looked up once.
        const auto indexOf = [](const std::string& id) { return id.empty() ? -1 : Cards::IndexOf(id); };
        // -1 has to stand for no card because 0 is a real one: yatai has SpawnsIndex 0 for
        // bake-zori and SplitIntoIndex -1.
        EXPECT_EQ(c.Unit->SplitIntoIndex, indexOf(c.Unit->SplitInto)) << c.Id;
        EXPECT_EQ(c.Unit->SpawnsIndex, indexOf(c.Unit->Spawns)) << c.Id;
    }
    // The towers are not entries of the card table, so the loop above does not reach them and
    // their indices are checked separately.
    for (const UnitStats* tower : {&Cards::GuardTower(), &Cards::CaptainTower()}) {
        EXPECT_EQ(tower->SplitIntoIndex, -1);
        EXPECT_EQ(tower->SpawnsIndex, -1);
    }
}

TEST(Cards, DefaultsApplyWhereTheTableIsSilent) {
    const UnitStats& kappa = *Cards::ById("kappa").Unit;
    EXPECT_EQ(kappa.Area, AreaShape::None);
    EXPECT_EQ(kappa.ProjectileSpeed, 500);
    // The slow, canal and kamikaze fields have no column in the row tests, so this is where their
    // values are held.
    EXPECT_EQ(kappa.SlowPercent, 35);
    EXPECT_EQ(kappa.SlowTicks, 40);
    EXPECT_FALSE(kappa.JumpsCanal);
    EXPECT_TRUE(Cards::ById("kasa-obake").Unit->JumpsCanal);
    EXPECT_EQ(Cards::ById("chochin-obake").Unit->Layer, Layer::Air);
    EXPECT_TRUE(Cards::ById("chochin-obake").Unit->Kamikaze);
    const SpellStats& hitodama = *Cards::ById("hitodama").Spell;
    EXPECT_EQ(hitodama.Travel, 600);
    EXPECT_EQ(hitodama.TowerPercent, 30);
    EXPECT_EQ(Cards::ById("uchiage").Spell->Delay, 30);
}

TEST(Cards, TowerBlocks) {
    struct Row {
        const char* name;
        const UnitStats& s;
        int hp, damage, period, hit, first, range, radius, sight;
    };
    // The bot's score tests build on these hp values at 3 points each: a full guard is 2400 * 3 =
    // 7200, and a captain reduced to 1000 hp loses (4800 - 1000) * 3.
    const Row rows[] = {
        {"guard", Cards::GuardTower(), 2400, 100, 16, 4, 4, 7500, 1500, 7500},
        {"captain", Cards::CaptainTower(), 4800, 110, 20, 4, 4, 5500, 2000, 5500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const UnitStats& s = r.s;
        const int got[] = {s.Hp, s.Damage, s.Period, s.Hit, s.First, s.Range, s.Radius, s.Sight};
        const int want[] = {r.hp, r.damage, r.period, r.hit, r.first, r.range, r.radius, r.sight};
        for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << "column " << i;
        // From here on the values are common to both towers, so they are written once instead of
        // as columns.
        EXPECT_EQ(s.Layer, Layer::Ground);
        EXPECT_EQ(s.Targets, Targets::GroundAndAir);
        EXPECT_EQ(s.ProjectileSpeed, 800);
        EXPECT_EQ(s.Speed, 0);
        EXPECT_EQ(s.Mass, 0);
        EXPECT_EQ(s.Area, AreaShape::None);
    }
}

} // namespace
} // namespace Quildor::Sim
