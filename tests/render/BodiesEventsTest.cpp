/*
 * Feeds simulation events to the arena's bodies and checks how they react: the sounds played, the
 * screen shake, the effects drawn and the animation timers. A table of cases drives everything.
 * For each case, Check builds the same hand-made position, lets the bodies see it, hands over the
 * events and compares the results, with a second effects system receiving the expected calls
 * directly. Cases share no scene or match, so their order does not matter, but their ids and
 * coordinates depend on the position. No time passes between events, so a timer just started reads
 * exactly 0 and an idle one reads -1.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sim/Status.h"
#include "sound/Sound.h"
#include "tests/render/BodiesFixture.h"

namespace Quildor::Arena {
namespace {

using Sim::EventKind;
using Sim::SimEvent;
using Body = Bodies::Body;

// The meaning of a, b and value depends on the kind. CardPlayed carries a card index and a seat,
// Damaged an attacker and a victim, and Shot the new shot's id, its shooter and, in value, its
// target. Impact and SpellLanded carry a radius in value, in thousandths of a tile. The second
// field of the event stays 0.
SimEvent Ev(EventKind kind, int a, int b = 0, int value = 0, int x = 0, int y = 0) {
    return {kind, 0, a, b, value, x, y};
}

// The hand-made position every reaction is tried on, seat 0 at the bottom (ids in creation order):
// towers 1 to 6; seat 0's food stalls 7 (near) and 8 (far); a bakeneko 9 (melee), an oni 10 of
// seat 1, a kappa 11, a flying yosuzume 12 of seat 1, seat 1's firework tube 13, its tanuki 14, a
// chochin-obake 15, seat 0's drum tower 16, a bake-zori 17 beside stall 7, and seat 1's stall 18,
// nearer to it still. In flight: the kappa's shot 30 at the oni, and a firework 9 of the tube,
// whose id is also the bakeneko's.
Sim::Match Position() {
    // The small match already holds towers 1 to 6, so the first spawn below gets id 7.
    Sim::Match m = SmallMatch();
    // Row order fixes the ids: the twelve rows become 7 to 18, and the cases refer to them by
    // number. A row inserted in the middle would shift every later id, so new bodies belong at the
    // end. The bake-zori at (3500, 11500) is 1500 from stall 7 and only 700 from stall 18, which
    // makes a search that ignores sides pick the wrong stall.
    const struct {
        int card, owner, x, y;
    } spawns[] = {{19, 0, 3500, 10000}, {19, 0, 12000, 10000}, {7, 0, 9000, 12000},   {5, 1, 9000, 13000},
                  {3, 0, 5000, 12000},  {2, 1, 6000, 14000},   {18, 1, 14500, 22000}, {6, 1, 10000, 20000},
                  {10, 0, 8000, 14000}, {17, 0, 14000, 9000},  {0, 0, 3500, 11500},   {19, 1, 3500, 12200}};
    for (const auto& s : spawns) m.Spawn(s.card, s.owner, s.x, s.y, 0);
    Sim::Projectile shot;
    // No entity has id 30, so an impact with this id can only mean the shot.
    shot.Id = 30;
    shot.SourceId = 11;
    shot.SourceCard = 3;
    shot.X = 5500;
    shot.Y = 12300;
    shot.TargetId = 10;
    shot.TargetX = 9000;
    shot.TargetY = 13000;
    m.Projectiles.push_back(shot);
    Sim::Projectile firework;
    // The clash with the bakeneko's id is deliberate: it shows whether an impact looks among the
    // shots before it looks among the bodies.
    firework.Id = 9;
    firework.Owner = 1;
    firework.SourceId = 13;
    firework.SourceCard = 18;
    firework.X = 14000;
    firework.Y = 20000;
    firework.TargetId = 16;
    firework.TargetX = 14000;
    firework.TargetY = 9000;
    m.Projectiles.push_back(firework);
    return m;
}

// A field left out of a row is an expectation too: no sounds, no shake, no effects. Designated
// initializers must follow the declaration order, which is why a row puts its check ahead of
// prepare and before.
struct Case {
    std::string what = {};
    // They are all handled in one step, against the same unchanged match.
    std::vector<SimEvent> events = {};
    // Compared as an ordered list, with volumes, so a sound that comes twice or in another order
    // fails the case.
    std::vector<Played> sounds = {};
    float shake = 0;
    // The effect calls the reaction should make, made on a reference effects system.
    std::function<void(Fx&, const BodiesScene&)> effects = nullptr;
    // The bodies' timers and moods afterwards.
    std::function<void(const BodiesScene&)> check = nullptr;
    // Changes to the position before the bodies first see it.
    std::function<void(Sim::Match&)> prepare = nullptr;
    // Changes to the bodies before the events come.
    std::function<void(BodiesScene&)> before = nullptr;
};

// The order matters: prepare must come before Start, which shows the match to the bodies, while
// before needs the bodies that Start made. The expectations do not stop at the first failure, so
// one run reports every mismatch, labelled with the case's name.
void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    BodiesScene s;
    Sim::Match m = Position();
    if (c.prepare) c.prepare(m);
    s.Start(m);
    if (c.before) c.before(s);
    // The result is dropped on purpose: this empties the record, so that only sounds made by the
    // events are compared below.
    s.Plays();
    const std::string idle = Snapshot(*s.fx);
    for (const SimEvent& e : c.events) s.bodies->Handle(e, m);
    EXPECT_EQ(s.Plays(), c.sounds);
    EXPECT_FLOAT_EQ(s.bodies->Shake, c.shake);
    auto ref = s.Reference();
    // The lambda runs after the events and reads positions and heights from the same scene, so the
    // expected calls use the very values the bodies hold by then.
    if (c.effects) c.effects(*ref, s);
    EXPECT_EQ(Snapshot(*s.fx), Snapshot(*ref));
    // A match with the reference alone would not show that the events left the effects untouched.
    // Here the state is also compared with the one taken just before them.
    if (!c.effects) {
        EXPECT_EQ(Snapshot(*s.fx), idle);
    }
    if (c.check) c.check(s);
}

// The height goes into the third component; the first two are the place on the ground.
Vec3 Flat(Vec2 v, float h = 0) {
    return Vec3(v, h);
}

// Bodies 1 and 4 are the halls of seats 0 and 1, whose captains hop when their seat plays a card.
// The size is checked only for a captain expected to hop.
void ExpectHop(const BodiesScene& s, bool own, bool enemy) {
    EXPECT_FLOAT_EQ(s.Body(1)->hopT, own ? 0 : -1);
    EXPECT_FLOAT_EQ(s.Body(4)->hopT, enemy ? 0 : -1);
    if (own) {
        EXPECT_FLOAT_EQ(s.Body(1)->hopSize, 0.18f);
    }
    if (enemy) {
        EXPECT_FLOAT_EQ(s.Body(4)->hopSize, 0.18f);
    }
}

// The arguments are the expected timers of seat 0's near stall, its far stall and seat 1's stall:
// -1 for one at rest, 0 for one that has just started.
void ExpectStalls(const BodiesScene& s, float near, float far, float enemy) {
    EXPECT_FLOAT_EQ(s.Body(7)->oneShotT, near);
    EXPECT_FLOAT_EQ(s.Body(8)->oneShotT, far);
    EXPECT_FLOAT_EQ(s.Body(18)->oneShotT, enemy);
}

// The victim's flash and recoil after a hit.
void ExpectHit(const Body& b, float peak, float seconds, float amp, Vec2 dir) {
    // The flash timer starts at its full duration, while the recoil timer starts at 0. The
    // amplitude and direction come out of divisions and a normalization, hence the small
    // tolerance.
    EXPECT_FLOAT_EQ(b.flashPeak, peak);
    EXPECT_FLOAT_EQ(b.flashT, seconds);
    EXPECT_FLOAT_EQ(b.flashDur, seconds);
    EXPECT_FLOAT_EQ(b.hitT, 0);
    EXPECT_NEAR(b.hitAmp, amp, 1e-6f);
    EXPECT_NEAR(b.hitDir.x, dir.x, 1e-6f);
    EXPECT_NEAR(b.hitDir.y, dir.y, 1e-6f);
}

// Taken from the card data, so the expected recoil follows when the card's hit points are changed.
float OniHp() {
    return static_cast<float>(Sim::Cards::ById("oni").Unit->Hp);
}

// An id that is not in the match leaves it unchanged.
void EraseEntity(Sim::Match& m, int id) {
    std::erase_if(m.Entities, [id](const Sim::Entity& e) { return e.Id == id; });
}

constexpr int Place = Sound::Place, Whoosh = Sound::Whoosh, Shout = Played::Shout;

TEST(BodiesEvents, EachEventKindGetsItsSoundsShakeEffectsAndAnimations) {
    // In the first rows a unit card gives a thud and a shout, at 0.9 for the local seat and 0.45
    // for the other, while a spell card only whooshes. Two units in one step thud twice but shout
    // once. The captain hops for spells as well, but a hop already running at 0.1 keeps its time.
    const Case cases[] = {
        {.what = "a unit played by the local seat",
         .events = {Ev(EventKind::CardPlayed, 5, 0, 0, 9500, 10500)},
         .sounds = {{Place, 0.8f}, {Shout, 0.9f}},
         .check = [](const BodiesScene& s) { ExpectHop(s, true, false); }},
        {.what = "a unit played by the other seat",
         .events = {Ev(EventKind::CardPlayed, 6, 1, 0, 9500, 20500)},
         .sounds = {{Place, 0.8f}, {Shout, 0.45f}},
         .check = [](const BodiesScene& s) { ExpectHop(s, false, true); }},
        {.what = "two cards of one seat in one step: one hop, and the crowd shouts once",
         .events = {Ev(EventKind::CardPlayed, 5, 0, 0, 9500, 10500),
                    Ev(EventKind::CardPlayed, 7, 0, 0, 4500, 9500)},
         .sounds = {{Place, 0.8f}, {Shout, 0.9f}, {Place, 0.8f}},
         .check = [](const BodiesScene& s) { ExpectHop(s, true, false); }},
        {.what = "a card while the captain is still hopping does not start the hop again",
         .events = {Ev(EventKind::CardPlayed, 20, 0, 0, 9500, 20500)},
         .sounds = {{Whoosh, 0.8f}},
         .check = [](const BodiesScene& s) { EXPECT_FLOAT_EQ(s.Body(1)->hopT, 0.1f); },
         .before = [](BodiesScene& s) { s.Mutable(1).hopT = 0.1f; }},
        {.what = "a spell",
         .events = {Ev(EventKind::CardPlayed, 20, 0, 0, 9500, 20500)},
         .sounds = {{Whoosh, 0.8f}},
         .check = [](const BodiesScene& s) { ExpectHop(s, true, false); }},
        {.what = "a firework shell ordered",
         .events = {Ev(EventKind::CardPlayed, 23, 1, 0, 9500, 20500)},
         .sounds = {{Whoosh, 0.8f}},
         .effects = [](Fx& fx,
                       const BodiesScene&) { fx.UchiageMarker(Bodies::Ground(9500, 20500), 2, 1.5f); }},
        {.what = "a bake-zori played from the hand: no stall plays",
         .events = {Ev(EventKind::CardPlayed, 0, 0, 0, 3500, 11500), Ev(EventKind::Spawned, 17, 0)},
         .sounds = {{Place, 0.8f}, {Shout, 0.9f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The puff grows with the body but never drops below 0.8: a top of 1 gives 0.7
                 // and is raised to 0.8, a top of 2 gives 1.4.
                 fx.SpawnPuff(Flat(s.Body(17)->cur), std::max(0.8f, 0.7f * s.Body(17)->top));
             },
         .check =
             [](const BodiesScene& s) {
                 // The card played in the same step explains where the unit came from, so even the
                 // stall right beside it must stay still.
                 ExpectStalls(s, -1, -1, -1);
                 EXPECT_FLOAT_EQ(s.Body(17)->dropT, 0);
             }},
        {.what = "a bake-zori let out by a stall: the nearest stall of its side plays once",
         .events = {Ev(EventKind::Spawned, 17, 0)},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // With no card played in the step, the new unit counts as released by a stall.
                 // Stall 18 is nearer but belongs to seat 1, so stall 7 plays.
                 fx.SpawnPuff(Flat(s.Body(17)->cur), std::max(0.8f, 0.7f * s.Body(17)->top));
             },
         .check = [](const BodiesScene& s) { ExpectStalls(s, 0, -1, -1); }},
        {.what = "a stall's release in a step that played the card whose index is the new unit's id",
         .events = {Ev(EventKind::CardPlayed, 17, 0, 0, 14500, 6500), Ev(EventKind::Spawned, 17, 0)},
         .sounds = {{Place, 0.8f}, {Shout, 0.9f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The two 17s are different things: the card index of the drum tower in the first
                 // event, the entity id of the bake-zori in the second. Comparing them directly
                 // would take the release for a played card and keep the stall still.
                 fx.SpawnPuff(Flat(s.Body(17)->cur), std::max(0.8f, 0.7f * s.Body(17)->top));
             },
         .check = [](const BodiesScene& s) { ExpectStalls(s, 0, -1, -1); }},
        {.what = "a second release while the stall still plays",
         .events = {Ev(EventKind::Spawned, 17, 0)},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The timer stays at 0.2 below: a release does not restart a stall that is
                 // already playing.
                 fx.SpawnPuff(Flat(s.Body(17)->cur), std::max(0.8f, 0.7f * s.Body(17)->top));
             },
         .check = [](const BodiesScene& s) { ExpectStalls(s, 0.2f, -1, -1); },
         .before = [](BodiesScene& s) { s.Mutable(7).oneShotT = 0.2f; }},
        {.what = "a new tower or a unit nobody has",
         .events = {Ev(EventKind::Spawned, 2, -1), Ev(EventKind::Spawned, 99, 0)},
         .check = [](const BodiesScene& s) { EXPECT_FLOAT_EQ(s.Body(2)->dropT, -1); }},
        {.what = "a melee hit",
         .events = {Ev(EventKind::Damaged, 9, 10, 170, 9000, 13000)},
         .sounds = {{Sound::Hit, 0.4f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The fourth argument is the blow's radius, 0 for a melee hit; area attackers
                 // pass theirs. The last one turns true when the damage exceeds the card's own, as
                 // in the next row.
                 fx.Hit("bakeneko", s.Body(9)->Xyh(), s.Body(10)->Chest(), 0, false);
             },
         .check =
             [](const BodiesScene& s) {
                 // Recoil is 0.08 plus up to 0.09, by the share the damage makes of 30% of full
                 // hit points. With 2000 hit points, 170 damage is 170 / 600, about 0.28, giving
                 // roughly 0.106. The direction is {0, 1} because the bakeneko stands at the same
                 // x, 1000 below the oni.
                 ExpectHit(*s.Body(10), 0.8f, 0.1f, 0.08f + 0.09f * (170 / (0.3f * OniHp())), {0, 1});
             }},
        {.what = "a melee hit harder than the card's damage",
         .events = {Ev(EventKind::Damaged, 9, 10, 900, 9000, 13000)},
         .sounds = {{Sound::Hit, 0.4f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Hit("bakeneko", s.Body(9)->Xyh(), s.Body(10)->Chest(), 0, true);
             },
         .check =
             [](const BodiesScene& s) {
                 // The share counts as 1 at most, so however hard the hit, the recoil ends at 0.08
                 // + 0.09 = 0.17.
                 ExpectHit(*s.Body(10), 0.8f, 0.1f, 0.17f, {0, 1});
             }},
        {.what = "a melee hit on a tower",
         .events = {Ev(EventKind::Damaged, 9, 5, 170, 3500, 25500)},
         .sounds = {{Sound::Hit, 0.4f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Hit("bakeneko", s.Body(9)->Xyh(), s.Body(5)->Chest(), 0, false);
             },
         .check =
             [](const BodiesScene& s) {
                 // A tower flashes more weakly and briefly than a unit, and its recoil of 0.018 is
                 // far below the 0.08 a unit starts from. The direction still runs from attacker
                 // to victim, at length 1.
                 ExpectHit(*s.Body(5), 0.35f, 0.08f, 0.018f, (s.Body(5)->cur - s.Body(9)->cur).Normalized());
             }},
        {.what = "a hit whose attacker is gone: a flash and a push without a direction, no sound",
         .events = {Ev(EventKind::Damaged, 99, 10, 100, 9000, 13000)},
         .check =
             [](const BodiesScene& s) {
                 // Body 99 does not exist, so there is no place to push from; the direction must
                 // stay zero rather than be normalized from nothing.
                 ExpectHit(*s.Body(10), 0.8f, 0.1f, 0.08f + 0.09f * (100 / (0.3f * OniHp())), {0, 0});
             }},
        {.what = "a hit from a shooter or an area attacker draws no blow",
         .events = {Ev(EventKind::Damaged, 11, 10, 100, 9000, 13000),
                    Ev(EventKind::Damaged, 10, 9, 300, 9000, 12000)},
         .check =
             [](const BodiesScene& s) {
                 // The kappa's body is still there, so the push has a direction although no blow
                 // is drawn or heard. For shooters and area attackers those come with the Impact
                 // event, and doing both would double them.
                 ExpectHit(*s.Body(10), 0.8f, 0.1f, 0.08f + 0.09f * (100 / (0.3f * OniHp())),
                           (s.Body(10)->cur - s.Body(11)->cur).Normalized());
                 EXPECT_FLOAT_EQ(s.Body(9)->hitT, 0);
             }},
        {.what = "a spell's hit",
         .events = {Ev(EventKind::Damaged, 0, 10, 100, 9000, 13000)},
         .check =
             [](const BodiesScene& s) {
                 // Entity ids start at 1, so source 0 is nobody and the hit is treated like one
                 // whose attacker is gone.
                 ExpectHit(*s.Body(10), 0.8f, 0.1f, 0.08f + 0.09f * (100 / (0.3f * OniHp())), {0, 0});
             }},
        {.what = "a tower shoots",
         .events = {Ev(EventKind::Shot, 40, 5, 9, 3500, 25500)},
         .sounds = {{Sound::Shot, 0.35f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The flash sits at a share of the shooter's top: 0.6 for a tower or hall, 0.75
                 // for a building. A launch with shooter 0 has no body to flash at and makes only
                 // the sound.
                 fx.Muzzle(Flat(s.Body(5)->cur, s.Body(5)->top * 0.6f / View::Height));
             }},
        {.what = "a building shoots",
         .events = {Ev(EventKind::Shot, 40, 13, 16, 14500, 22000)},
         .sounds = {{Sound::Shot, 0.35f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Muzzle(Flat(s.Body(13)->cur, s.Body(13)->top * 0.75f / View::Height));
             }},
        {.what = "a hall shoots: its captain swings toward the target",
         .events = {Ev(EventKind::Shot, 40, 4, 9, 9000, 29000)},
         .sounds = {{Sound::Shot, 0.35f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Muzzle(Flat(s.Body(4)->cur, s.Body(4)->top * 0.6f / View::Height));
             },
         .check =
             [](const BodiesScene& s) {
                 EXPECT_FLOAT_EQ(s.Body(4)->avatarAttackT, 0);
                 // The aim is the plain difference between the two places, not normalized. The
                 // target's id comes from the event's value, here 9.
                 EXPECT_EQ(s.Body(4)->avatarAim, s.Body(9)->cur - s.Body(4)->cur);
                 EXPECT_FLOAT_EQ(s.Body(1)->avatarAttackT, -1);
             }},
        {.what = "a travelling spell is launched",
         .events = {Ev(EventKind::Shot, 40, 0, 0, 9000, 3000)},
         .sounds = {{Sound::Shot, 0.35f}}},
        {.what = "a shot lands",
         .events = {Ev(EventKind::Impact, 30, 3, 0, 9000, 13000)},
         .sounds = {{Sound::Splash, 0.45f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The event brings no height, so it comes from the shot, which must still be
                 // listed after the impact is handled. A radius of 0 is drawn as 0.6.
                 fx.Impact("kappa", Flat(View::Tiles(9000, 13000), s.bodies->Shots().Find(30)->h1), 0.6f,
                           false);
             }},
        {.what = "an impact whose id is a live shot's is the shot's, though a body has that id too",
         .events = {Ev(EventKind::Impact, 9, 18, 800, 14000, 9000)},
         .sounds = {{Sound::Firework, 0.45f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // Looking among the bodies first would find the bakeneko and draw its blow here
                 // instead of the firework's burst. The radius of 800 becomes 0.8 tiles.
                 fx.Impact("tsutsu", Flat(View::Tiles(14000, 9000), s.bodies->Shots().Find(9)->h1), 0.8f,
                           false);
             }},
        {.what = "a heavy area blow shakes the screen",
         .events = {Ev(EventKind::Impact, 10, 5, 1500, 9000, 12000)},
         .sounds = {{Sound::Boom, 0.7f}},
         .shake = 0.12f,
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The blow aims at the chest of whoever stands at the struck point, here the
                 // bakeneko at (9000, 12000). Shake does not follow from radius alone: this 1.5
                 // tile blow shakes, while tanuki's 2 and the drum tower's 3 do not.
                 fx.Hit("oni", s.Body(10)->Xyh(), Flat(View::Tiles(9000, 12000), s.Body(9)->Chest().z), 1.5f,
                        false);
             }},
        {.what = "an area blow where nobody stands aims at chest height 0.3",
         .events = {Ev(EventKind::Impact, 12, 2, 500, 6000, 13000)},
         .sounds = {{Sound::Hit, 0.5f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The closest body to (6000, 13000) is the yosuzume itself, a full tile away, so
                 // no chest gives the height and the fixed 0.3 is used.
                 fx.Hit("yosuzume", s.Body(12)->Xyh(), Flat(View::Tiles(6000, 13000), 0.3f), 0.5f, false);
             }},
        {.what = "tanuki's stomp drums",
         .events = {Ev(EventKind::Impact, 14, 6, 2000, 10000, 20000)},
         .sounds = {{Sound::Taiko, 0.5f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The stomp is centred on tanuki's own place, so the body found at the struck
                 // point, and the chest aimed at, is its own.
                 fx.Hit("tanuki", s.Body(14)->Xyh(), Flat(View::Tiles(10000, 20000), s.Body(14)->Chest().z),
                        2, false);
             }},
        {.what = "the drum tower drums",
         .events = {Ev(EventKind::Impact, 16, 17, 3000, 14000, 9000)},
         .sounds = {{Sound::Taiko, 0.5f}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Hit("taiko-tower", s.Body(16)->Xyh(),
                        Flat(View::Tiles(14000, 9000), s.Body(16)->Chest().z), 3, false);
             }},
        {.what = "a lantern's blast is a heavy firework",
         .events = {Ev(EventKind::Impact, 15, 10, 1500, 8000, 14000)},
         .sounds = {{Sound::Firework, 0.7f}},
         .shake = 0.12f,
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 fx.Hit("chochin-obake", s.Body(15)->Xyh(),
                        Flat(View::Tiles(8000, 14000), s.Body(15)->Chest().z), 1.5f, false);
             }},
        {.what = "an impact of nobody, or of a body without art",
         .events = {Ev(EventKind::Impact, 99, 5, 1000, 9000, 12000),
                    Ev(EventKind::Impact, 5, -1, 1000, 9000, 12000)}},
        {.what = "a freeze chimes, other statuses do not",
         .events = {Ev(EventKind::StatusApplied, 10, static_cast<int>(Sim::Status::Freeze), 40),
                    Ev(EventKind::StatusApplied, 10, static_cast<int>(Sim::Status::Slow), 40),
                    Ev(EventKind::StatusApplied, 99, static_cast<int>(Sim::Status::Freeze), 40)},
         .sounds = {{Sound::Freeze, 0.5f}}},
        {.what = "a push raises dust under a walker, not under a flyer",
         .events = {Ev(EventKind::Pushed, 10, 0, 300, 9000, 13300),
                    Ev(EventKind::Pushed, 12, 0, 300, 6000, 14300)},
         .effects = [](Fx& fx, const BodiesScene& s) { fx.Dust(Flat(s.Body(10)->cur), 0.6f); }},
        {.what = "a jump",
         .events = {Ev(EventKind::Jumped, 9, 0, 16, 9000, 18000)},
         .sounds = {{Whoosh, 0.35f}},
         .effects = [](Fx& fx, const BodiesScene& s) { fx.Dust(Flat(s.Body(9)->cur), 0.8f); }},
        {.what = "deaths drift toward their own captain",
         .events = {Ev(EventKind::Died, 9, 7, 0, 9000, 12000), Ev(EventKind::Died, 10, 5, 0, 9000, 13000)},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // The goals are the places of the two halls, seat 0's at y 3000 and seat 1's at y
                 // 29000; the side is that of the dead unit, not of its killer.
                 fx.Death(s.Body(9)->Xyh(), Bodies::Ground(9000, 3000));
                 fx.Death(s.Body(10)->Xyh(), Bodies::Ground(9000, 29000));
             }},
        {.what = "deaths after their captains fell drift toward their own edge",
         .events = {Ev(EventKind::Died, 9, 7, 0, 9000, 12000), Ev(EventKind::Died, 10, 5, 0, 9000, 13000)},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // With no hall to drift to, the goal is the middle of the edge, in tiles: x 9,
                 // and y 0 for seat 0 or 32 for seat 1.
                 fx.Death(s.Body(9)->Xyh(), {9, 0, 0});
                 fx.Death(s.Body(10)->Xyh(), {9, 32, 0});
             },
         .prepare =
             [](Sim::Match& m) {
                 // Removed before the bodies first see the match, so there is no body left over
                 // from either hall.
                 EraseEntity(m, 1);
                 EraseEntity(m, 4);
             }},
        {.what = "a tower's death is its fall, not a unit's death",
         .events = {Ev(EventKind::Died, 5, -1, 0, 3500, 25500)}},
        {.what = "a tower falls: its side's captain dismayed, the other cheering",
         .events = {Ev(EventKind::TowerDestroyed, 5, 1, 1)},
         .sounds = {{Sound::TowerFall, 1}},
         .effects =
             [](Fx& fx, const BodiesScene& s) {
                 // Only TowerDestroyed draws the fall. The row above expects nothing from the
                 // tower's Died event, so a tower that sends both does not fall twice.
                 const Body& t = *s.Body(5);
                 fx.TowerFall(Flat(t.cur), false, t.top, 0.75f * 0.45f);
             },
         .check =
             [](const BodiesScene& s) {
                 // Mood 2 is dismay and 1 is cheering; the wake-up below uses 3. The event names
                 // the tower's own seat, and the cheer goes to the other one.
                 EXPECT_EQ(s.Body(4)->mood, 2);
                 EXPECT_FLOAT_EQ(s.Body(4)->moodT, 0);
                 EXPECT_EQ(s.Body(1)->mood, 1);
                 EXPECT_FLOAT_EQ(s.Body(1)->moodT, 0);
                 EXPECT_FLOAT_EQ(s.Body(5)->fallT, 0);
             }},
        {.what = "a captain wakes",
         .events = {Ev(EventKind::CaptainAwake, 4, 1)},
         .sounds = {{Sound::Alarm, 0.7f}},
         .effects = [](Fx& fx, const BodiesScene& s) { fx.Awake(Flat(s.Body(4)->cur)); },
         .check =
             [](const BodiesScene& s) {
                 EXPECT_EQ(s.Body(4)->mood, 3);
                 EXPECT_FLOAT_EQ(s.Body(4)->moodT, 0);
                 // Waking concerns one captain only, so the other's mood timer must still be idle.
                 EXPECT_FLOAT_EQ(s.Body(1)->moodT, -1);
             }},
        {.what = "spells land, the loud ones shaking the screen",
         .events = {Ev(EventKind::SpellLanded, 20, 0, 2500, 9000, 20000),
                    Ev(EventKind::SpellLanded, 21, 1, 3500, 9000, 10000)},
         .sounds = {{Sound::Firework, 0.7f}, {Whoosh, 0.7f}},
         .effects =
             [](Fx& fx, const BodiesScene&) {
                 // The effect is chosen by the card's index and sized by the event's value, 2500
                 // becoming 2.5 tiles. These two leave the shake at 0; the two spells after them
                 // expect 0.2.
                 fx.Spell("hanabi", Bodies::Ground(9000, 20000), 2.5f);
                 fx.Spell("kaze", Bodies::Ground(9000, 10000), 3.5f);
             }},
        {.what = "a firework shell lands",
         .events = {Ev(EventKind::SpellLanded, 23, 1, 2000, 9000, 10000)},
         .sounds = {{Sound::Firework, 0.9f}},
         .shake = 0.2f,
         .effects = [](Fx& fx, const BodiesScene&) { fx.Spell("uchiage", Bodies::Ground(9000, 10000), 2); }},
        {.what = "a will-o'-the-wisp lands",
         .events = {Ev(EventKind::SpellLanded, 22, 1, 2500, 9000, 10000)},
         .sounds = {{Sound::Boom, 0.9f}},
         .shake = 0.2f,
         .effects = [](Fx& fx,
                       const BodiesScene&) { fx.Spell("hitodama", Bodies::Ground(9000, 10000), 2.5f); }},
        {.what = "swings, phases and the end draw nothing",
         .events = {Ev(EventKind::AttackStarted, 9, 10, 2), Ev(EventKind::PhaseChanged, 0, 0, 1),
                    Ev(EventKind::MatchEnded, 0, 0, 1)}},
    };
    // Each row gets its own scene and match, so a row can be added or moved without touching the
    // others.
    for (const Case& c : cases) Check(c);
}

} // namespace
} // namespace Quildor::Arena
