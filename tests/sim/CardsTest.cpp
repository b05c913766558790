#include "sim/Cards.h"

#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "sim/Decks.h"

namespace Quildor::Sim {
namespace {

TEST(Cards, TableShapeAndIndices) {
    ASSERT_EQ(Cards::Count, 25);
    std::set<std::string> ids;
    int units = 0, buildings = 0, spells = 0;
    for (int i = 0; i < Cards::Count; ++i) {
        const CardDef& c = Cards::Get(i);
        EXPECT_EQ(c.Index, i);
        EXPECT_TRUE(ids.insert(c.Id).second) << "duplicate id " << c.Id;
        EXPECT_EQ(Cards::IndexOf(c.Id), i);
        EXPECT_EQ(&Cards::ById(c.Id), &c);
        if (c.Kind == CardKind::Spell) {
            ++spells;
            EXPECT_TRUE(c.Spell.has_value() && !c.Unit.has_value()) << c.Id;
        } else {
            (c.Kind == CardKind::Unit ? units : buildings)++;
            EXPECT_TRUE(c.Unit.has_value() && !c.Spell.has_value()) << c.Id;
        }
    }
    EXPECT_EQ(units, 18); // 17 playable and the hidden skull
    EXPECT_EQ(buildings, 3);
    EXPECT_EQ(spells, 4);
    EXPECT_EQ(Cards::Get(3).Id, "kappa");
    EXPECT_EQ(Cards::Get(0).Count, 8);
    EXPECT_EQ(Cards::Get(16).Cost, 8);
}

TEST(Cards, OnlyTheSkullIsHidden) {
    const CardDef& skull = Cards::Get(24);
    EXPECT_EQ(skull.Id, "gashadokuro-skull");
    EXPECT_TRUE(skull.Hidden);
    EXPECT_EQ(skull.Cost, 0);
    const std::vector<int> playable = Cards::Playable();
    ASSERT_EQ(playable.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(playable[static_cast<std::size_t>(i)], i);
}

TEST(Cards, UnknownIdIsRefusedWithItsName) {
    for (const char* id : {"Kappa", "", "kappa ", "nothing"}) {
        try {
            Cards::IndexOf(id);
            ADD_FAILURE() << "no error for '" << id << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("No card called ") + id);
        }
        EXPECT_THROW(Cards::ById(id), std::invalid_argument);
    }
}

TEST(Cards, SightIsRaisedToRangeForUnitsOnly) {
    for (const CardDef& c : Cards::All()) {
        if (!c.Unit) continue;
        if (c.Kind == CardKind::Unit) {
            EXPECT_GE(c.Unit->Sight, c.Unit->Range) << c.Id;
        }
    }
    struct Case {
        const char* id;
        int sight;
    };
    const Case cases[] = {
        {"bake-zori", 5500},   {"kappa", 5500},  {"kitsune", 5500}, {"yuki-onna", 5500},
        {"taiko-tower", 3000}, {"tsutsu", 6500}, {"yatai", 0},      {"gashadokuro-skull", 5500}};
    for (const Case& c : cases) EXPECT_EQ(Cards::ById(c.id).Unit->Sight, c.sight) << c.id;
    EXPECT_EQ(Cards::ById("yatai").Unit->Targets, Targets::None);
}

TEST(Cards, HitsAir) {
    const std::set<std::string> air = {"yosuzume", "kappa",       "kitsune",   "nue",
                                       "tengu",    "ittan-momen", "yuki-onna", "tsutsu"};
    for (const CardDef& c : Cards::All()) EXPECT_EQ(Decks::HitsAir(c.Index), air.count(c.Id) == 1) << c.Id;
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
            EXPECT_NO_THROW(Cards::IndexOf(c.Unit->SplitInto)) << c.Id;
        }
        if (!c.Unit->Spawns.empty()) {
            EXPECT_NO_THROW(Cards::IndexOf(c.Unit->Spawns)) << c.Id;
        }
    }
}

TEST(Cards, DefaultsApplyWhereTheTableIsSilent) {
    const UnitStats& kappa = *Cards::ById("kappa").Unit;
    EXPECT_EQ(kappa.Area, AreaShape::None);
    EXPECT_EQ(kappa.ProjectileSpeed, 500);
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
    const UnitStats& guard = Cards::GuardTower();
    const UnitStats& captain = Cards::CaptainTower();
    EXPECT_EQ(guard.Hp, 2400);
    EXPECT_EQ(guard.Range, 7500);
    EXPECT_EQ(guard.Sight, 7500);
    EXPECT_EQ(guard.Radius, 1500);
    EXPECT_EQ(guard.Period, 16);
    EXPECT_EQ(captain.Hp, 4800);
    EXPECT_EQ(captain.Damage, 110);
    EXPECT_EQ(captain.Radius, 2000);
    EXPECT_EQ(captain.Sight, 5500);
    for (const UnitStats* s : {&guard, &captain}) {
        EXPECT_EQ(s->Targets, Targets::GroundAndAir);
        EXPECT_EQ(s->ProjectileSpeed, 800);
        EXPECT_EQ(s->Speed, 0);
        EXPECT_EQ(s->Mass, 0);
        EXPECT_EQ(s->Area, AreaShape::None);
    }
}

} // namespace
} // namespace Quildor::Sim
