/*
 * Builds the card table and the stats of the two towers, then answers lookups by id from that one
 * shared copy. Small helpers turn each row into a CardDef; Index then numbers the rows by
 * position, and Resolve replaces the card ids inside the stats with those numbers, so it has to
 * run second. The whole is made inside a single static object on the first lookup, and the public
 * functions hand out references into it or copies of indices.
 */
#include "sim/Cards.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Quildor::Sim {

namespace {

constexpr Layer G = Layer::Ground;
constexpr Layer A = Layer::Air;
constexpr Targets TG = Targets::Ground;
constexpr Targets TGA = Targets::GroundAndAir;
constexpr Targets TB = Targets::BuildingsOnly;
constexpr Targets TNone = Targets::None;

// The columns every unit and building row sets; the rest keep the UnitStats defaults.
UnitStats Base(int hp, int damage, int period, int hit, int first, int range, Layer layer, int speed,
               Targets targets, int radius, int mass) {
    // Hit and First are both counted in ticks: Hit is where in a swing the blow lands, First how
    // long the opening blow takes. With hit 8 and first 4, StartAttack skips 4 ticks of the first
    // swing, and later swings take the full 8 to land.
    UnitStats s;
    s.Hp = hp;
    s.Damage = damage;
    s.Period = period;
    s.Hit = hit;
    s.First = first;
    s.Range = range;
    s.Layer = layer;
    s.Speed = speed;
    s.Targets = targets;
    s.Radius = radius;
    s.Mass = mass;
    return s;
}

// Applies `change` to its own copy of the stats and returns it, so that a row can set its extra
// fields within a single expression of the table.
template <class F>
UnitStats With(UnitStats s, F&& change) {
    change(s);
    return s;
}

// A unit looks at least as far as it reaches.
CardDef Unit(std::string id, Rarity rarity, int cost, int count, UnitStats s) {
    if (s.Sight < s.Range) s.Sight = s.Range;
    CardDef c;
    c.Id = std::move(id);
    c.Kind = CardKind::Unit;
    c.Rarity = rarity;
    c.Cost = cost;
    c.Count = count;
    c.Unit = std::move(s);
    return c;
}

// Buildings keep the sight they are given.
CardDef Building(std::string id, Rarity rarity, int cost, UnitStats s) {
    // Nothing here raises Sight to the range as Unit does, which is why each building row sets
    // Sight itself; taiko-tower gives 3000 for both.
    CardDef c;
    c.Id = std::move(id);
    c.Kind = CardKind::Building;
    c.Rarity = rarity;
    c.Cost = cost;
    c.Count = 1;
    c.Unit = std::move(s);
    return c;
}

// Fills only the Spell stats and leaves Unit empty. Resolve relies on that to pass over spells, so
// code that reads Unit must check it first.
CardDef Spell(std::string id, Rarity rarity, int cost, int radius, int damage, int towerPercent,
              int stunTicks, int push, int delay, int travel) {
    CardDef c;
    c.Id = std::move(id);
    c.Kind = CardKind::Spell;
    c.Rarity = rarity;
    c.Cost = cost;
    c.Count = 1;
    SpellStats s;
    s.Radius = radius;
    s.Damage = damage;
    s.TowerPercent = towerPercent;
    s.StunTicks = stunTicks;
    s.Push = push;
    s.Delay = delay;
    s.Travel = travel;
    c.Spell = s;
    return c;
}

// A hidden card keeps its row and index, so other cards can name it and Find still returns it;
// only Playable leaves it out.
CardDef Hide(CardDef c) {
    c.Hidden = true;
    return c;
}

// Position decides the index, so Get can use an index directly as a subscript. Both this and
// Resolve work on a copy and return it.
std::array<CardDef, Cards::Count> Index(std::array<CardDef, Cards::Count> table) {
    for (int i = 0; i < Cards::Count; ++i) table[static_cast<std::size_t>(i)].Index = i;
    return table;
}

// The index of the card that a unit's stats name, -1 for none. The table naming a card it lacks is
// a fault of the table itself.
int IndexIn(const std::array<CardDef, Cards::Count>& table, const std::string& id) {
    if (id.empty()) return -1;
    for (const CardDef& c : table)
        if (c.Id == id) return c.Index;
    // Thrown while the static tables are being built, so it surfaces at the first lookup of a card
    // or tower. The static then counts as not built, and the next lookup tries again and throws
    // again.
    throw std::logic_error("the card table names a card it lacks: " + id);
}

// Turns the card ids in the stats into indices once, after the table is numbered.
std::array<CardDef, Cards::Count> Resolve(std::array<CardDef, Cards::Count> table) {
    for (CardDef& c : table) {
        if (!c.Unit) continue;
        // For gashadokuro, the id gashadokuro-skull becomes 24, the last row; for yatai, Spawns
        // becomes 0, the row of bake-zori. Cards that name nothing get -1 in both fields, so -1
        // must be ruled out before using either as a subscript.
        c.Unit->SplitIntoIndex = IndexIn(table, c.Unit->SplitInto);
        c.Unit->SpawnsIndex = IndexIn(table, c.Unit->Spawns);
    }
    return table;
}

// Fixes what both towers share: ground layer, no speed, no mass, targets on both layers and a
// projectile speed of 800. Because that speed is above 0, their attacks go through the projectile
// branch of ResolveHit.
UnitStats Tower(int hp, int damage, int period, int hit, int first, int range, int radius, int sight) {
    UnitStats s = Base(hp, damage, period, hit, first, range, G, 0, TGA, radius, 0);
    s.Sight = sight;
    s.ProjectileSpeed = 800;
    return s;
}

std::array<CardDef, Cards::Count> BuildTable() {
    using R = Rarity;
    // Row order is the numbering, from bake-zori at 0 to gashadokuro-skull at 24. Putting a row in
    // the middle shifts every later index, which also changes what those numbers mean on the
    // battle wire. Cards::Count must change along with the rows: too many rows do not compile,
    // while too few leave blank cards with empty ids at the end.
    return Index({
        Unit("bake-zori", R::Common, 2, 8, Base(85, 75, 20, 8, 4, 500, G, 120, TG, 300, 1)),
        Unit("kamaitachi", R::Common, 3, 3, Base(280, 110, 22, 6, 4, 800, G, 120, TG, 350, 2)),
        Unit("yosuzume", R::Common, 3, 4, Base(170, 85, 22, 8, 4, 1600, A, 90, TGA, 350, 2)),
        Unit("kappa", R::Common, 3, 1,
             With(Base(600, 100, 28, 12, 8, 5000, G, 60, TGA, 500, 4),
                  [](UnitStats& s) {
                      s.ProjectileSpeed = 500;
                      s.SlowPercent = 35;
                      s.SlowTicks = 40;
                  })),
        Unit("kasa-obake", R::Common, 4, 1,
             With(Base(1450, 250, 30, 12, 8, 800, G, 120, TB, 500, 5),
                  [](UnitStats& s) { s.JumpsCanal = true; })),
        Unit("oni", R::Rare, 5, 1,
             With(Base(2250, 300, 36, 16, 10, 1200, G, 45, TG, 750, 10),
                  [](UnitStats& s) {
                      s.Area = AreaShape::AtTarget;
                      s.AreaRadius = 1500;
                  })),
        Unit("tanuki", R::Rare, 4, 1,
             With(Base(1500, 180, 30, 12, 8, 1000, G, 60, TG, 600, 8),
                  [](UnitStats& s) {
                      s.Area = AreaShape::AroundSelf;
                      // Added to the unit's own radius in ResolveHit: 600 + 1200 reaches 1800 from
                      // its centre, and a victim's radius extends that further.
                      s.AreaRadius = 1200;
                      s.Push = 500;
                  })),
        Unit("bakeneko", R::Rare, 3, 1,
             With(Base(650, 170, 20, 6, 4, 800, G, 90, TG, 450, 4),
                  [](UnitStats& s) {
                      s.PounceRange = 3000;
                      s.PounceDamagePercent = 150;
                  })),
        Unit("kitsune", R::Rare, 4, 1,
             With(Base(650, 185, 32, 14, 10, 5500, G, 60, TGA, 500, 4),
                  [](UnitStats& s) {
                      s.Area = AreaShape::AtTarget;
                      s.AreaRadius = 1000;
                      s.ProjectileSpeed = 450;
                  })),
        Unit("nurikabe", R::Rare, 5, 1, Base(3600, 260, 32, 18, 12, 800, G, 45, TB, 800, 18)),
        Unit("chochin-obake", R::Rare, 4, 1,
             With(Base(1300, 800, 10, 10, 10, 500, A, 90, TB, 500, 4),
                  [](UnitStats& s) {
                      // The blast is wider than the aim: the unit targets buildings only, but
                      // ResolveHit hits ground and air alike for a kamikaze, within AreaRadius of
                      // the target.
                      s.Kamikaze = true;
                      s.Area = AreaShape::AtTarget;
                      s.AreaRadius = 1500;
                      s.DeathDamage = 100;
                      s.DeathRadius = 1000;
                  })),
        Unit("rokurokubi", R::Epic, 4, 1, Base(1250, 220, 32, 14, 10, 2500, G, 60, TG, 500, 5)),
        Unit("nue", R::Epic, 4, 1,
             With(Base(900, 140, 32, 14, 10, 3500, A, 90, TGA, 600, 6),
                  [](UnitStats& s) {
                      s.Area = AreaShape::AtTarget;
                      s.AreaRadius = 1200;
                  })),
        Unit("tengu", R::Epic, 5, 1,
             With(Base(1100, 180, 36, 14, 10, 3000, A, 90, TGA, 600, 6),
                  [](UnitStats& s) {
                      s.Area = AreaShape::Cone;
                      s.ConeWidth = 2000;
                      s.Push = 1000;
                  })),
        Unit("ittan-momen", R::Epic, 4, 1,
             With(Base(950, 70, 10, 8, 8, 800, A, 90, TGA, 500, 4),
                  [](UnitStats& s) {
                      s.WrapHoldTicks = 60;
                      // The mass from which a victim is slowed instead of held. Tanuki, at mass 8,
                      // is held for 60 ticks; oni, at exactly 10, is slowed by 35 per cent for the
                      // same time.
                      s.WrapHeavyMass = 10;
                      s.WrapSlowPercent = 35;
                  })),
        Unit("yuki-onna", R::Legendary, 4, 1,
             With(Base(700, 140, 30, 12, 8, 5500, G, 60, TGA, 500, 4),
                  [](UnitStats& s) {
                      s.ProjectileSpeed = 550;
                      // Counted over the unit's own hits, so the third, sixth and ninth shots
                      // carry the freeze, whichever targets they are fired at.
                      s.FreezeEvery = 3;
                      s.FreezeTicks = 20;
                  })),
        Unit("gashadokuro", R::Legendary, 8, 1,
             With(Base(4200, 340, 48, 26, 16, 1600, G, 30, TG, 1000, 20),
                  [](UnitStats& s) {
                      s.Area = AreaShape::AtTarget;
                      s.AreaRadius = 2000;
                      s.SplitInto = "gashadokuro-skull";
                      s.SplitCount = 2;
                  })),
        Building("taiko-tower", R::Common, 4,
                 With(Base(1100, 90, 24, 8, 8, 3000, G, 0, TG, 1000, 4),
                      [](UnitStats& s) {
                          s.Sight = 3000;
                          s.Area = AreaShape::AroundSelf;
                          s.AreaRadius = 3000;
                          s.Lifetime = 600;
                      })),
        Building("tsutsu", R::Rare, 4,
                 With(Base(900, 140, 20, 4, 4, 6500, G, 0, TGA, 1000, 4),
                      [](UnitStats& s) {
                          s.Sight = 6500;
                          s.ProjectileSpeed = 800;
                          s.Lifetime = 700;
                      })),
        Building("yatai", R::Rare, 5,
                 With(Base(1000, 0, 0, 0, 0, 0, G, 0, TNone, 1000, 4),
                      [](UnitStats& s) {
                          // With no targets and no damage, this building's effect comes from its
                          // spawns: 2 bake-zori per 140 ticks, and its lifetime of 800 holds five
                          // whole intervals of that length.
                          s.Sight = 0;
                          s.Lifetime = 800;
                          s.Spawns = "bake-zori";
                          s.SpawnCount = 2;
                          s.SpawnEvery = 140;
                      })),
        Spell("hanabi", R::Common, 2, 2500, 160, 30, 10, 0, 0, 0),
        Spell("kaze", R::Rare, 3, 3500, 120, 30, 0, 2000, 0, 0),
        Spell("hitodama", R::Rare, 4, 2500, 520, 30, 0, 500, 0, 600),
        Spell("uchiage", R::Epic, 6, 2000, 1100, 35, 0, 0, 30, 0),
        // Only ever spawned when a gashadokuro dies.
        Hide(
            Unit("gashadokuro-skull", R::Legendary, 0, 1, Base(500, 120, 24, 10, 6, 800, G, 90, TG, 450, 4))),
    });
}

// Groups everything that is built once, so a single static covers the towers and the cards.
struct Tables {
    UnitStats guardTower = Tower(2400, 100, 16, 4, 4, 7500, 1500, 7500);
    UnitStats captainTower = Tower(4800, 110, 20, 4, 4, 5500, 2000, 5500);
    std::array<CardDef, Cards::Count> all = Resolve(BuildTable());
};

// Built on first use (thread-safe), never written afterwards.
const Tables& TheTables() {
    // Being local to the function, it is built by whoever calls first, even a static initialiser
    // in another source file, so no start-up order has to be arranged.
    static const Tables tables;
    return tables;
}

} // namespace

// The table does not move once built, so pointers into it, such as the one Find returns, stay
// valid until the statics are destroyed at exit.
const std::array<CardDef, Cards::Count>& Cards::All() {
    return TheTables().all;
}
const UnitStats& Cards::GuardTower() {
    return TheTables().guardTower;
}
const UnitStats& Cards::CaptainTower() {
    return TheTables().captainTower;
}

// Walks the table and compares ids, hidden cards included; it suits setup and outside input, while
// code that already has an index should use Get.
const CardDef* Cards::Find(std::string_view id) {
    for (const CardDef& c : All())
        if (c.Id == id) return &c;
    return nullptr;
}

int Cards::IndexOf(std::string_view id) {
    if (const CardDef* c = Find(id)) return c->Index;
    throw std::invalid_argument("No card called " + std::string(id));
}

// Gives 24 of the 25 cards, since only gashadokuro-skull is hidden. Callers get a fresh vector
// that they may change.
std::vector<int> Cards::Playable() {
    std::vector<int> result;
    result.reserve(Count);
    for (const CardDef& c : All())
        if (!c.Hidden) result.push_back(c.Index);
    return result;
}

} // namespace Quildor::Sim
