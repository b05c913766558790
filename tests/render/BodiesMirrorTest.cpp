/*
 * Checks, on small hand-made matches, what the bodies take over from the simulation and how they
 * show it. Most tests spawn entities, call Start(), change the match by hand, then run
 * BeforeStep() and Sync() and read the resulting body or shot. SmallMatch() supplies towers with
 * ids 1 to 6, 1 and 4 being the captain halls of seats 0 and 1, so the first spawned unit gets id
 * 7. Sounds and effects are compared through the fixture's list of plays and through snapshots.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/TowerArt.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sound/Sound.h"
#include "tests/render/BodiesFixture.h"

namespace Quildor::Arena {
namespace {

using Body = Bodies::Body;
using Engine::SceneObject;

// Lists direct children only and in their order, so a comparison fixes the order as well as the
// names; grandchildren such as the flash need a call on their own parent.
std::vector<std::string> ChildNames(const SceneObject& o) {
    std::vector<std::string> out;
    for (size_t i = 0; i < o.ChildCount(); ++i) out.push_back(o.Child(i).Name());
    return out;
}

// Turns a card's id into the index that Spawn() and the projectiles take, so the tests do not
// depend on the order of the card table.
int Card(const char* id) {
    return Sim::Cards::IndexOf(id);
}

TEST(BodiesMirror, UnitsAndBuildingsGetTheirArtShadowRingFlashBarsAndStatusSign) {
    struct Case {
        const char* card;
        int owner;
        float artScale; // the art's own scale
        float tiles;    // the fixture's body size
        bool air, building;
    };
    const Case cases[] = {
        {"oni", 0, 1, 1.5f, false, false},
        {"kappa", 1, 1, 1.2f, false, false},
        {"yosuzume", 0, 1, 0.8f, true, false},
        {"tsutsu", 1, 1, 1.45f, false, true},
        {"gashadokuro-skull", 0, 0.42f, 1.8f, false, false},
    };
    // Each card is seen from both seats, so each one is checked once as an own body and once as an
    // enemy one.
    for (int local : {0, 1}) {
        for (const Case& c : cases) {
            const std::string at = std::string(c.card) + " of seat " + std::to_string(c.owner) + ", local " +
                                   std::to_string(local);
            BodiesScene s({.local = local});
            Sim::Match m = SmallMatch();
            const Sim::Entity& e = m.Spawn(Card(c.card), c.owner, 4000, 12000, 20);
            // The id and the radius are copied out first, so nothing after Start() leans on a
            // reference into the match's entities.
            const int id = e.Id;
            const float radius = static_cast<float>(e.Stats->Radius) / 1000;
            s.Start(m);
            const Body& b = *s.Body(id);
            const bool own = c.owner == local;
            EXPECT_EQ(b.own, own) << at;
            EXPECT_EQ(b.air, c.air) << at;
            EXPECT_EQ(b.building, c.building) << at;
            EXPECT_FALSE(b.tower) << at;
            ASSERT_TRUE(b.art) << at;
            // The skull is the one card here that borrows another card's art; its object still
            // carries the name of its own card.
            EXPECT_EQ(b.art->id, std::string(c.card) == "gashadokuro-skull" ? "gashadokuro" : c.card) << at;
            // Bodies are drawn at 1.9 times the art's own scale. The skull's 0.42 gives 0.798, and
            // its 1.8 tiles then reach a top of about 1.44.
            EXPECT_FLOAT_EQ(b.scale, c.artScale * 1.9f) << at;
            EXPECT_FLOAT_EQ(b.top, c.tiles * c.artScale * 1.9f) << at;
            EXPECT_FLOAT_EQ(b.radius, radius) << at;
            EXPECT_EQ(b.cur, View::Tiles(4000, 12000)) << at;
            // The facing depends on whose unit it is for the local player, not on the seat number:
            // with local 1, seat 1's unit faces (0, 1).
            EXPECT_EQ(b.facing, own ? Vec2(0, 1) : Vec2(0, -1)) << at;
            EXPECT_EQ(b.go->Name(), c.card) << at;
            EXPECT_EQ(b.go->Parent(), s.bodies->Root()) << at;
            EXPECT_EQ(ChildNames(*b.go),
                      (std::vector<std::string>{"body", "shadow", "ring", "bar-bg", "bar", "status"}))
                << at;
            EXPECT_EQ(ChildNames(b.body->Object()), std::vector<std::string>{"flash"}) << at;
            EXPECT_EQ(b.body->Object().LocalScale(), Vec3(b.scale, b.scale, 1)) << at;

            // The shadow: three quarters of the body's height across, half as wide again under a
            // building; the ring in the side colour at least as wide as the body's footprint.
            const float wide = c.building ? 1.5f : 1;
            EXPECT_EQ(b.shadow->SortingOrder, View::ShadowOrder) << at;
            // The tsutsu is a building with a top of 1.45 * 1.9 = 2.755, so its shadow is 0.75 *
            // 2.755 * 1.5, about 3.1 across. View::Depth shortens y only, to lay it flat on the
            // ground.
            EXPECT_NEAR(b.shadowScale.x, 0.75f * b.top * wide, 1e-5f) << at;
            EXPECT_NEAR(b.shadowScale.y, 0.75f * b.top * View::Depth * wide, 1e-5f) << at;
            EXPECT_EQ(b.shadow->Object().LocalScale(), b.shadowScale) << at;
            // The widest of three wins. The oni's top of 2.85 asks for 1.57, which its radius
            // beats only above 0.68; the skull's top asks for 0.79, so there the floor of 0.8 or
            // the radius decides.
            const float across = std::max({0.8f, 2 * radius + 0.2f, 0.55f * b.top});
            EXPECT_EQ(b.ring->SortingOrder, View::RingOrder) << at;
            // The scale is half the width: a ring 1.57 across has a scale of about 0.78.
            EXPECT_NEAR(b.ring->Object().LocalScale().x * 2, across, 1e-5f) << at;
            EXPECT_NEAR(b.ring->Object().LocalScale().y * 2, across * View::Depth, 1e-5f) << at;
            EXPECT_EQ(b.ring->Tint, Bodies::WithA(View::Team(own), 0.55f)) << at;

            EXPECT_EQ(b.barBg->Tint, Color(0, 0, 0, 0.65f)) << at;
            EXPECT_EQ(b.barFill->Tint, View::Team(own)) << at;
            // The sign, the bar's background and its fill take three orders in a row, so the fill
            // covers the background and the sign stays beneath both.
            EXPECT_EQ(b.barBg->SortingOrder, View::BarOrder) << at;
            EXPECT_EQ(b.barFill->SortingOrder, View::BarOrder + 1) << at;
            EXPECT_EQ(b.status->SortingOrder, View::BarOrder - 1) << at;
            EXPECT_FALSE(b.status->Enabled) << at;
            EXPECT_FALSE(b.flash->Enabled) << at;
            EXPECT_EQ(b.flash->GetMaterial(), s.kit->Flash) << at;
            EXPECT_EQ(b.body->Tint, Color::White()) << at;
        }
    }
}

TEST(BodiesMirror, TheOutlineMaterialDrawsBodiesAndCaptainsWhenItExists) {
    for (bool outline : {false, true}) {
        BodiesScene s({.outline = outline});
        Sim::Match m = SmallMatch();
        const int id = m.Spawn(Card("oni"), 0, 4000, 12000, 0).Id;
        s.Start(m);
        // Without an outline material the renderers must fall back to the default one, not to
        // none.
        const auto want = outline ? s.kit->Outline : Engine::Material::Default();
        EXPECT_EQ(s.Body(id)->body->GetMaterial(), want) << outline;
        EXPECT_EQ(s.Body(1)->avatar->GetMaterial(), want) << outline;
        // avatarNext is a renderer of its own under avatar, so a material set on avatar alone
        // would fail here.
        EXPECT_EQ(s.Body(1)->avatarNext->GetMaterial(), want) << outline;
    }
}

TEST(BodiesMirror, ArtThatIsMissingOrHasNoClipLeavesTheSoftDiscInTheSideColour) {
    const char* cases[] = {"missing", "no clip"};
    for (const char* what : cases) {
        BodiesScene s;
        // The two ways to have nothing to draw: the store does not know the id at all, or it
        // returns art that holds no clips. Both must end in the same picture.
        if (std::string(what) == "missing")
            s.art->Missing.insert("oni");
        else {
            // Every clip of it was dropped on loading.
            auto art = std::make_shared<Art::UnitArt>();
            art->id = "oni";
            art->tiles = 1.5f;
            s.art->Own["oni"] = art;
        }
        Sim::Match m = SmallMatch();
        const int own = m.Spawn(Card("oni"), 0, 4000, 12000, 0).Id;
        const int enemy = m.Spawn(Card("oni"), 1, 4000, 20000, 0).Id;
        s.Start(m);
        for (int id : {own, enemy}) {
            const Body& b = *s.Body(id);
            // Art without a clip is dropped from the body altogether, so code that finds b.art set
            // can expect something to play.
            EXPECT_FALSE(b.art) << what;
            EXPECT_EQ(b.body->GetSprite(), s.kit->Soft) << what;
            EXPECT_EQ(b.body->Tint, View::Team(id == own)) << what;
            EXPECT_FLOAT_EQ(b.top, 1.2f * 1.9f) << what;
        }
        // Running on makes sure that later frames do not swap the disc for a clip's sprite.
        s.Run(0.5f);
        EXPECT_EQ(s.Body(own)->body->GetSprite(), s.kit->Soft) << what;
    }
}

TEST(BodiesMirror, TowersAndHallsGetTheirSpriteBarsSleepSignAndCaptains) {
    for (int local : {0, 1}) {
        BodiesScene s({.local = local});
        // OwnHall is static and not part of the scene's options. It has to be set before Start(),
        // which builds the towers from it.
        Bodies::OwnHall = "hall-shrine";
        Sim::Match m = SmallMatch();
        s.Start(m);
        const std::string at = "local " + std::to_string(local);
        ASSERT_EQ(s.bodies->ById().size(), 6u) << at;
        int n = 0;
        for (const Body& t : s.bodies->Towers()) {
            ++n;
            const Sim::Entity& e = *m.Get(t.id);
            const bool captain = e.Kind == Sim::EntityKind::CaptainTower, own = e.Owner == local;
            // Towers() runs in id order from 1, without gaps.
            EXPECT_EQ(t.id, n) << at;
            EXPECT_TRUE(t.tower) << at;
            EXPECT_EQ(t.captain, captain) << at;
            EXPECT_EQ(t.own, own) << at;
            EXPECT_EQ(t.card, -1) << at;
            EXPECT_EQ(t.go->Name(), captain ? "captain" : "guard") << at;
            // The look is passed for the own side's guards as well, not just for its captain hall.
            const auto sprite = s.kit->Tower(captain, own, own ? "hall-shrine" : "");
            EXPECT_EQ(t.body->GetSprite(), sprite) << at;
            // The sprite's upper edge measured from its pivot, so the top follows whichever sprite
            // the tower got.
            EXPECT_FLOAT_EQ(t.top, sprite->Bounds().y + sprite->Bounds().h) << at;
            // The sign comes from the id alone, so a tower falls the same way each time: 3 gets -1
            // and 4 gets 1.
            EXPECT_FLOAT_EQ(t.fallLean, t.id % 2 ? -1 : 1) << at;
            EXPECT_EQ(t.zz->GetSprite(), s.kit->Zz) << at;
            EXPECT_EQ(t.zz->SortingOrder, View::BarOrder + 2) << at;
            // Only captain halls start asleep; guards are awake from the first step.
            EXPECT_EQ(t.asleep, captain) << at;
            std::vector<std::string> children{"body", "bar-bg", "bar", "zz"};
            if (captain) children.push_back("captain");
            EXPECT_EQ(ChildNames(*t.go), children) << at;
            EXPECT_EQ(t.avatar != nullptr, captain) << at;
            // Guards have no avatar, and the checks below would dereference a null pointer.
            if (!captain) continue;
            // Each side's captain stands at the front of its hall, the own one a little quicker to
            // look around and to pace.
            EXPECT_EQ(t.avatarArt->id, own ? "kitsune" : "tanuki") << at;
            EXPECT_EQ(t.avatar->Object().LocalPosition(), Vec3(0, -2 * View::Depth * 0.95f, 0)) << at;
            EXPECT_EQ(t.avatarBase, t.avatar->Object().LocalPosition()) << at;
            EXPECT_FLOAT_EQ(t.avatar->Object().LocalScale().x, 2.47f) << at;
            EXPECT_EQ(ChildNames(t.avatar->Object()), std::vector<std::string>{"captain-next"}) << at;
            EXPECT_FLOAT_EQ(t.lookT, own ? 1.5f : 2.6f) << at;
            EXPECT_FLOAT_EQ(t.paceT, own ? 6 : 8.5f) << at;
        }
        EXPECT_EQ(n, 6) << at;
    }
}

TEST(BodiesMirror, CaptainsComeFromTheSeatsLooks) {
    struct Case {
        const char* own;
        const char* enemy; // empty: none set
        const char* ownArt;
        const char* enemyArt;
        float ownSize;
    };
    // With no enemy captain set, the enemy takes the one of kitsune and tanuki that the player did
    // not choose. A name without art, like the ghost, leaves that hall without an avatar and must
    // not disturb the other side.
    const Case cases[] = {
        {"kitsune", "", "kitsune", "tanuki", 1},
        {"tanuki", "", "tanuki", "kitsune", 1},
        {"oni", "kitsune", "oni", "kitsune", 0.8f},
        {"ghost", "tanuki", nullptr, "tanuki", 1},
    };
    for (const Case& c : cases) {
        BodiesScene s;
        Bodies::OwnCaptain = c.own;
        // Both choices have to be in place before Start(), where the halls get their captains.
        Bodies::SetEnemyCaptain(c.enemy);
        EXPECT_EQ(Bodies::EnemyCaptain(), c.enemyArt) << c.own;
        Sim::Match m = SmallMatch();
        s.Start(m);
        const Body& own = *s.Body(1);
        const Body& enemy = *s.Body(4);
        if (c.ownArt) {
            ASSERT_TRUE(own.avatar) << c.own;
            EXPECT_EQ(own.avatarArt->id, c.ownArt) << c.own;
            EXPECT_FLOAT_EQ(own.avatarSize, c.ownSize) << c.own;
            // The captain's own size multiplies the common scale: the oni's 0.8 gives 2.47 * 0.8 =
            // 1.976.
            EXPECT_FLOAT_EQ(own.avatar->Object().LocalScale().x, 2.47f * c.ownSize) << c.own;
        } else {
            EXPECT_FALSE(own.avatar) << c.own;
        }
        ASSERT_TRUE(enemy.avatar) << c.own;
        EXPECT_EQ(enemy.avatarArt->id, c.enemyArt) << c.own;
    }
}

TEST(BodiesMirror, SyncCopiesTheEntityStateEachStep) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    const int id = m.Spawn(Card("bakeneko"), 0, 4000, 12000, 0).Id;
    const int hall = 1;
    s.Start(m);
    struct Case {
        const char* what;
        void (*set)(Sim::Entity&);
        // A pointer to the member that must come out true; all the other flags in the list below
        // must stay false.
        bool Body::*flag;
    };
    const Case cases[] = {
        {"deploying", [](Sim::Entity& e) { e.DeployTicks = 3; }, &Body::deploying},
        {"stunned", [](Sim::Entity& e) { e.StunTicks = 3; }, &Body::stunned},
        {"frozen", [](Sim::Entity& e) { e.FreezeTicks = 3; }, &Body::frozen},
        {"slowed", [](Sim::Entity& e) { e.SlowTicks = 3; }, &Body::slowed},
        {"held", [](Sim::Entity& e) { e.HeldTicks = 3; }, &Body::held},
        {"attacking", [](Sim::Entity& e) { e.Attacking = true; }, &Body::attacking},
    };
    bool Body::*flags[] = {&Body::deploying, &Body::stunned, &Body::frozen,
                           &Body::slowed,    &Body::held,    &Body::attacking};
    for (const Case& c : cases) {
        Sim::Entity& e = *m.Get(id);
        // The entity is rebuilt from defaults for each case, so a timer set by the case before
        // cannot leak into this one. Id, card and stats are kept because the body is found and
        // drawn by them.
        e = Sim::Entity{.Id = e.Id, .Owner = 0, .Card = e.Card, .Stats = e.Stats, .X = 4200, .Y = 12100};
        c.set(e);
        e.Hp = 321;
        e.MaxHp = 654;
        e.TargetId = 5;
        e.AttackClock = 1234;
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        const Body& b = *s.Body(id);
        // Checks all six flags, so a timer copied into the wrong flag fails twice: once for the
        // missing flag and once for the extra one.
        for (bool Body::*f : flags) EXPECT_EQ(b.*f, f == c.flag) << c.what;
        EXPECT_EQ(b.hp, 321) << c.what;
        EXPECT_EQ(b.maxHp, 654) << c.what;
        EXPECT_EQ(b.target, 5) << c.what;
        EXPECT_EQ(b.curClock, 1234) << c.what;
        EXPECT_EQ(b.cur, View::Tiles(4200, 12100)) << c.what;
    }
    EXPECT_TRUE(s.Body(hall)->asleep);
    // The hall's sleep is the reverse of Awake, and it is read again on each Sync().
    m.Get(hall)->Awake = true;
    s.bodies->Sync(m);
    EXPECT_FALSE(s.Body(hall)->asleep);
}

TEST(BodiesMirror, AJumpRisesOnASineAndItsLandingRaisesDustWithAThump) {
    struct Case {
        bool pounce;
        int total, left;
        float height;
    };
    const float pi = 3.1415927f;
    // Height is the peak times the sine of pi times the part of the jump done. With 12 of 16 ticks
    // left a quarter is done, giving 1.5 * 0.707 = 1.06. A pounce peaks at 0.7, and with 6 or 2 of
    // 8 ticks left it is 0.49 high both times. With all ticks left the height is zero, yet the
    // body already counts as jumping.
    const Case cases[] = {
        {false, 16, 16, 0},
        {false, 16, 12, 1.5f * std::sin(pi * 0.25f)},
        {false, 16, 8, 1.5f},
        {true, 8, 6, 0.7f * std::sin(pi * 0.25f)},
        {true, 8, 2, 0.7f * std::sin(pi * 0.75f)},
    };
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        const int id = m.Spawn(Card("bakeneko"), 0, 4000, 14000, 0).Id;
        s.Start(m);
        Sim::Entity& e = *m.Get(id);
        e.JumpTicks = c.left;
        e.JumpTotal = c.total;
        e.JumpIsPounce = c.pounce;
        // Set on purpose: the jump has to win over the attack.
        e.Attacking = true;
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        const Body& b = *s.Body(id);
        EXPECT_TRUE(b.jumping) << c.left;
        EXPECT_FALSE(b.attacking) << "no swing in the air";
        EXPECT_NEAR(b.curJump, c.height, 1e-6f) << c.left;
        // Reading the plays also empties the list, so the next read shows only what came after
        // this point.
        s.Plays();
        const std::string before = Snapshot(*s.fx);
        // Still in the air: nothing; back on the ground: dust and a thump, once.
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        EXPECT_TRUE(s.Plays().empty());
        EXPECT_EQ(Snapshot(*s.fx), before);
        e.JumpTicks = 0;
        // The landing spot differs from the take-off, so dust raised at the old place would be
        // noticed.
        e.Y = 18000;
        ++s.host.frame;
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        EXPECT_EQ(s.Plays(), (std::vector<Played>{{Sound::Thump, 0.5f}}));
        // The reference effects get the expected call by hand. Equal snapshots then prove the
        // place and the strength of the dust without listing particles.
        auto ref = s.Reference();
        ref->Dust(Vec3(View::Tiles(4000, 18000), 0), 0.9f);
        EXPECT_EQ(Snapshot(*s.fx), Snapshot(*ref));
        EXPECT_FLOAT_EQ(b.curJump, 0);
        // Landing is the change from jumping to not jumping, so a further step on the ground must
        // stay silent.
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        EXPECT_TRUE(s.Plays().empty());
    }
}

// A projectile of the hand-made match.
Sim::Projectile Missile(int id, int owner, int source, int card, Vec2 at, int target, Vec2 to) {
    Sim::Projectile p;
    p.Id = id;
    p.Owner = owner;
    p.SourceId = source;
    p.SourceCard = card;
    // Positions come in tiles and the match keeps thousandths, so (5, 13) becomes 5000 and 13000.
    // The cast cuts off fractions; the cases here use whole tiles.
    p.X = static_cast<int>(at.x * 1000);
    p.Y = static_cast<int>(at.y * 1000);
    p.TargetId = target;
    p.TargetX = static_cast<int>(to.x * 1000);
    p.TargetY = static_cast<int>(to.y * 1000);
    return p;
}

TEST(BodiesMirror, ShotsTakeTheirLookStartAndHeightsFromWhatFiredThem) {
    // Units placed first (ids 7 to 10): a kappa, a kitsune, a yuki-onna and a firework tube, all
    // of seat 0; seat 1's oni is the target.
    // How high it starts: above the shooter's chest, at a building's or a tower's muzzle, at a
    // fixed height.
    enum class Start { Chest, Building, Tower, Low, Hall };
    // One projectile and the look and flight expected of it. The first four fields after the
    // projectile depend on the card that fired it, the last two on whether the shooter still has a
    // body.
    struct Case {
        const char* what;
        Sim::Projectile p;
        const char* kind;
        float size, arc;
        const char* picture;
        bool glow;
        Color glowColor;
        int from; // the body the shot starts at, 0 for its own position
        Start start;
    };
    // Built once and copied for each case, so the ids used in the table hold throughout. The four
    // shooters are 7 to 10 and the oni is 11.
    Sim::Match m = SmallMatch();
    for (const char* c : {"kappa", "kitsune", "yuki-onna", "tsutsu"}) m.Spawn(Card(c), 0, 4000, 12000, 0);
    const int oni = m.Spawn(Card("oni"), 1, 9000, 20000, 0).Id;
    const Vec2 at{5, 13}, to{9, 20};
    Sim::Projectile spell = Missile(60, 1, 0, Card("hitodama"), at, 0, to);
    spell.IsSpell = true;
    // The same shooter as the plain ice shard; the freeze alone raises the size from 0.28 to 0.42
    // and adds a glow.
    Sim::Projectile big = Missile(53, 0, 9, Card("yuki-onna"), at, oni, to);
    big.FreezeTicks = 20;
    const Color none{};
    // Source 77 has no body, so those two shots start at their own position, 0.6 high. Their look
    // still comes from SourceCard, where -1 means a tower. The glow of a tower's shot takes the
    // colour of the owner's side.
    const Case cases[] = {
        {"a kappa's water", Missile(50, 0, 7, Card("kappa"), at, oni, to), "kappa", 0.36f, 0.25f, "water-jet",
         false, none, 7, Start::Chest},
        {"a foxfire", Missile(51, 0, 8, Card("kitsune"), at, oni, to), "kitsune", 0.42f, 0.4f, "foxfire-ball",
         true, View::Hex(0xFF7AB0, 0.6f), 8, Start::Chest},
        {"an ice shard", Missile(52, 0, 9, Card("yuki-onna"), at, oni, to), "yuki-onna", 0.28f, 0.3f,
         "ice-shard", false, none, 9, Start::Chest},
        {"a freezing ice shard", big, "yuki-onna", 0.42f, 0.3f, "ice-shard", true, View::Hex(0x9AE8FF, 0.6f),
         9, Start::Chest},
        {"a firework from the tube", Missile(54, 0, 10, Card("tsutsu"), at, oni, to), "tsutsu", 0.3f, 0.6f,
         "firework-shell", false, none, 10, Start::Building},
        {"a tower's shot", Missile(55, 1, 5, -1, at, 7, to), "tower", 0.26f, 0.5f, "firework-shell", true,
         Bodies::WithA(View::Enemy, 0.7f), 5, Start::Tower},
        {"a shot of a shooter that is gone", Missile(56, 0, 77, Card("kappa"), at, oni, to), "kappa", 0.36f,
         0.25f, "water-jet", false, none, 0, Start::Low},
        {"a tower's shot after the tower fell", Missile(57, 0, 77, -1, at, oni, to), "tower", 0.26f, 0.5f,
         "firework-shell", true, Bodies::WithA(View::Own, 0.7f), 0, Start::Low},
        {"a will-o'-the-wisp from the caster's hall", spell, "hitodama", 0.75f, 2, "hitodama", true,
         View::Hex(0x80D8FF, 0.6f), 4, Start::Hall},
    };
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match mm = m;
        s.Start(mm);
        // Added after Start(), so that the next Sync() meets it as a new projectile and creates
        // its shot.
        mm.Projectiles.push_back(c.p);
        const size_t spare = s.fx->SpareSprites();
        s.bodies->BeforeStep();
        s.bodies->Sync(mm);
        const Bodies::Shot* shot = s.bodies->Shots().Find(c.p.Id);
        ASSERT_TRUE(shot) << c.what;
        EXPECT_EQ(shot->kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(shot->size, c.size) << c.what;
        EXPECT_FLOAT_EQ(shot->arc, c.arc) << c.what;
        ASSERT_TRUE(shot->sr) << c.what;
        EXPECT_EQ(shot->sr->GetSprite(), s.fx->Pic(c.picture)) << c.what;
        EXPECT_EQ(shot->sr->SortingOrder, View::FxOrder + 20) << c.what;
        EXPECT_EQ(shot->sr->Object().Parent(), s.bodies->Root()) << c.what;
        // The size is the drawn width in tiles, whatever the picture's own width, so the scale has
        // to divide by the sprite's bounds.
        EXPECT_NEAR(shot->sr->Object().LocalScale().x * shot->sr->GetSprite()->Bounds().w, c.size, 1e-5f)
            << c.what;
        EXPECT_EQ(shot->glow != nullptr, c.glow) << c.what;
        if (c.glow) {
            EXPECT_EQ(shot->glow->Tint, c.glowColor) << c.what;
            EXPECT_EQ(shot->glow->GetSprite(), s.kit->Soft) << c.what;
            EXPECT_EQ(shot->glow->GetMaterial(), s.kit->Additive) << c.what;
            // One order below the shot, so the glow never covers the picture.
            EXPECT_EQ(shot->glow->SortingOrder, View::FxOrder + 19) << c.what;
        }
        // Where it starts and how high: at the source (its chest, or the muzzle height of a
        // tower or building), at the caster's hall for a spell, else where it is now.
        const Body* from = c.from ? s.Body(c.from) : nullptr;
        // A new shot starts its first step at the shooter, not where the projectile already is;
        // otherwise it would appear in mid-air beside whoever fired it.
        EXPECT_EQ(shot->prev, from ? from->cur : View::Tiles(c.p.X, c.p.Y)) << c.what;
        // The muzzle is a share of the drawn top: three quarters for a building, 0.6 for a tower.
        // Dividing by View::Height turns that drawn height back into a height over the ground.
        const float h0 = c.start == Start::Chest      ? from->Chest().z + 0.1f
                         : c.start == Start::Building ? from->top * 0.75f / View::Height
                         : c.start == Start::Tower    ? from->top * 0.6f / View::Height
                         : c.start == Start::Hall     ? 3.2f
                                                      : 0.6f;
        EXPECT_FLOAT_EQ(shot->h0, h0) << c.what;
        const Body* target = c.p.TargetId ? s.Body(c.p.TargetId) : nullptr;
        // Without a target body, as for the spell, the shot comes down to 0.3 above the ground.
        EXPECT_FLOAT_EQ(shot->h1, target ? target->Chest().z : 0.3f) << c.what;
        EXPECT_EQ(shot->cur, View::Tiles(c.p.X, c.p.Y)) << c.what;
        EXPECT_EQ(shot->target, View::Tiles(c.p.TargetX, c.p.TargetY)) << c.what;
        // From the kappa at (4, 12) to (9, 20) the path is the square root of 89, about 9.43. The
        // floor of 0.5 takes over when a shot starts almost on its target.
        EXPECT_FLOAT_EQ(shot->total, std::max(0.5f, (shot->target - shot->prev).Length())) << c.what;

        // Gone from the match: its sprites go back to the effects' free list.
        s.bodies->Sweep();
        mm.Projectiles.clear();
        s.bodies->BeforeStep();
        s.bodies->Sync(mm);
        s.bodies->Sweep();
        EXPECT_EQ(s.bodies->Shots().Find(c.p.Id), nullptr) << c.what;
        // The free list ends up longer than before the shot by one sprite, or by two with a glow,
        // so its renderers are kept for reuse and not destroyed.
        EXPECT_EQ(s.fx->SpareSprites(), spare + (c.glow ? 2 : 1)) << c.what;
    }
}

TEST(BodiesMirror, WhatLeavesTheMatchStartsItsDeathAndTowersStay) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    const int a = m.Spawn(Card("oni"), 0, 4000, 12000, 0).Id;
    const int b = m.Spawn(Card("kappa"), 1, 5000, 20000, 0).Id;
    s.Start(m);
    // Taken while the body is still listed; after the step Body(a) is null, and the handle is the
    // way to follow the object to its end.
    const Engine::ObjectHandle go = s.Body(a)->go->Handle();
    // Gone at the first step after set-up, before it was ever drawn.
    std::erase_if(m.Entities, [&](const Sim::Entity& e) { return e.Id == a || e.Id == 2; });
    s.Step(m);
    EXPECT_EQ(s.Body(a), nullptr);
    ASSERT_EQ(s.bodies->Dying().size(), 1u);
    // The corpse keeps its object and id, with its death clock at zero because no frame has been
    // drawn yet.
    const Body& d = *s.bodies->Dying()[0];
    EXPECT_EQ(d.id, a);
    EXPECT_FLOAT_EQ(d.deathT, 0);
    // Everything that belongs to a living body is hidden at once; only the body itself plays the
    // death.
    for (auto* r : {d.ring, d.barBg, d.barFill, d.status, d.flash}) EXPECT_FALSE(r->Enabled);
    EXPECT_TRUE(go.Alive());
    ASSERT_NE(s.Body(2), nullptr) << "a tower never leaves";
    ASSERT_NE(s.Body(b), nullptr);
    // Its death plays out, then its object goes.
    s.Run(1.0f);
    EXPECT_TRUE(s.bodies->Dying().empty());
    EXPECT_FALSE(go.Alive());
    // The order of first sight stays for the rest.
    std::vector<int> ids;
    // Removing the oni must not reorder the others: the towers come first, then the kappa with id
    // 8.
    for (const auto& body : s.bodies->ById()) ids.push_back(body->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, b}));
}

TEST(BodiesMirror, TheChestHeightAtAPointIsTheFirstBodyThere) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    const int flyer = m.Spawn(Card("yosuzume"), 0, 4000, 12000, 0).Id;
    m.Spawn(Card("oni"), 0, 4100, 12100, 0);
    s.Start(m);
    // Points are given in thousandths of a tile, like entity positions.
    EXPECT_FLOAT_EQ(s.bodies->TargetHeightAt(4000, 12000), s.Body(flyer)->Chest().z);
    // The oni stands exactly here, but the flyer is 0.14 tiles away and was seen first, so it wins
    // over the nearer body.
    EXPECT_FLOAT_EQ(s.bodies->TargetHeightAt(4100, 12100), s.Body(flyer)->Chest().z) << "within 0.2 tiles";
    // Now the flyer is 0.21 tiles away, just out of reach, while the oni is 0.07 away. The
    // distance is measured straight: 0.15 on each axis alone would still be within 0.2.
    EXPECT_FLOAT_EQ(s.bodies->TargetHeightAt(4150, 12150), s.Body(flyer + 1)->Chest().z);
    // With nobody there the answer is 0.3, the same height a shot without a target body ends at.
    EXPECT_FLOAT_EQ(s.bodies->TargetHeightAt(6000, 12000), 0.3f);
}

TEST(BodiesMirror, AfterTheSceneIsGoneEveryCallDoesNothing) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    m.Spawn(Card("oni"), 0, 4000, 12000, 0);
    s.Start(m);
    // The bodies' scene objects go while the Bodies object itself lives on, so each of the calls
    // below meets dead objects and has to return early.
    s.world.Destroy();
    s.scene.Collect();
    s.Step(m);
    // The event is made by hand so that Handle() surely runs, whatever the step reported; on a
    // live scene a played card could make a sound.
    s.bodies->Handle({Sim::EventKind::CardPlayed, 0, 5, 0, 0, 9500, 10500}, m);
    s.bodies->Draw(1, 0.1f, 1);
    EXPECT_TRUE(s.Plays().empty());
}

} // namespace
} // namespace Quildor::Arena
