/*
 * Checks what Bodies draws for units, towers and shots: position between steps, facing, clip and
 * frame, tint, hit point bars, status signs and the movements of dropping, being hit and dying.
 * Most tests start a BodiesScene on a small match, change the match or send an event, call Draw
 * with a step fraction, a frame length and a time, and compare the scene objects with a formula
 * written out in the test. The facing and animation tests work on a bare Body through the static
 * StickyFacing and Animate instead. Changes to the match reach the bodies through BeforeStep and
 * Sync, or Step, and show up at the next Draw. Frames that fall on the very end of a timer are
 * often skipped, because rounding decides them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/Scene.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "tests/render/BodiesFixture.h"
#include "tests/render/FxProbe.h"
#include "tools/matchshot/UnitArtFixture.h"

namespace Quildor::Arena {
namespace {

using Body = Bodies::Body;
using Tools::UnitArtFixture;

constexpr float Pi = 3.1415927f;

int Card(const char* id) {
    return Sim::Cards::IndexOf(id);
}

// Names run id/clip/direction/frame, such as "kappa/walk/0/2", so one string comparison covers all
// four. A null renderer or an empty one gives "nothing".
std::string Shown(const Engine::SpriteRenderer* sr) {
    return sr && sr->GetSprite() ? sr->GetSprite()->Name() : "nothing";
}

// The damped swing expected of squashes and hits, for k from 0 to 1. It starts at 1, crosses zero
// at 0.2 and 0.6 and ends at 0; in between it turns negative, for example -0.36 at k = 0.4, so a
// squashed body overshoots into a stretch.
float Spring(float k) {
    return (1 - k) * (1 - k) * std::cos(2.5f * Pi * k);
}

TEST(BodiesDraw, BodiesAndShotsAreInterpolatedPastTheStepButJumpsAreNot) {
    for (int local : {0, 1}) {
        BodiesScene s({.local = local});
        Sim::Match m = SmallMatch();
        const int id = m.Spawn(Card("bakeneko"), 0, 4000, 12000, 0).Id;
        s.Start(m);
        Sim::Projectile p;
        p.Id = 40;
        p.SourceId = 2;
        p.SourceCard = -1;
        p.X = 3500;
        p.Y = 8000;
        p.TargetX = 3500;
        p.TargetY = 14000;
        m.Projectiles.push_back(p);
        // The first round makes the shot known, with nothing to interpolate yet. The second, after
        // the match has changed, gives body and shot a previous and a current position that
        // differ.
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        s.bodies->Sweep();
        // One step later the unit has moved and is half way up a canal jump; the shot has flown on.
        Sim::Entity& e = *m.Get(id);
        e.X = 4600;
        e.Y = 12800;
        // 12 of 16 ticks are left, so a quarter of the jump is done and its height is 1.5 * sin(45
        // degrees), about 1.06.
        e.JumpTotal = 16;
        e.JumpTicks = 12;
        m.Projectiles[0].Y = 9000;
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        s.bodies->Sweep();
        const Body& b = *s.Body(id);
        const Bodies::Shot& shot = *s.bodies->Shots().Find(40);
        const Vec2 from = View::Tiles(4000, 12000), to = View::Tiles(4600, 12800);
        const float jump = 1.5f * std::sin(Pi * 0.25f);
        for (float alpha : {0.0f, 0.5f, 1.0f, 1.5f}) {
            const std::string at = "alpha " + std::to_string(alpha) + ", local " + std::to_string(local);
            s.bodies->Draw(alpha, 0, 1);
            // Not clamped: at alpha 1.5 the unit is drawn at 4900, 13200 in match units, beyond
            // its current 4600, 12800. The jump height stops at its value for alpha 1, or the unit
            // would be drawn higher than the jump has reached.
            const Vec2 pos = from + (to - from) * alpha;
            EXPECT_NEAR(b.pos.x, pos.x, 1e-5f) << at;
            EXPECT_NEAR(b.pos.y, pos.y, 1e-5f) << at;
            EXPECT_EQ(b.go->LocalPosition(), View::World(b.pos)) << at;
            EXPECT_NEAR(b.jumpH, jump * std::min(alpha, 1.0f), 1e-5f) << at;
            EXPECT_NEAR(b.body->Object().LocalPosition().y, b.jumpH * View::Height, 1e-5f) << at;
            // High in a jump it sorts with the flyers.
            EXPECT_EQ(b.body->SortingOrder, View::Order(b.pos.y, b.jumpH > 0.3f)) << at;
            // The height passes 0.3 at an alpha of about 0.28, so of the four alphas only 0 sorts
            // with the ground.
            EXPECT_EQ(b.body->SortingOrder > View::AirOrder / 2, alpha > 0.3f) << at;

            const Vec2 sp = shot.prev + (shot.cur - shot.prev) * alpha;
            // The share of the way flown, from the distance still to go, clamped because an
            // extrapolated shot may lie outside its path. The height is a parabola that peaks at
            // `arc` half way, on top of a straight line from h0 to h1.
            const float k = std::clamp(1 - (sp - shot.target).Length() / shot.total, 0.0f, 1.0f);
            const float h = 4 * shot.arc * k * (1 - k) + shot.h0 + (shot.h1 - shot.h0) * k;
            const Vec3 w = shot.sr->Object().LocalPosition();
            EXPECT_NEAR(w.x, View::World(sp, h).x, 1e-5f) << at;
            EXPECT_NEAR(w.y, View::World(sp, h).y, 1e-5f) << at;
        }
    }
}

// A facing at `degrees` clockwise from straight down the screen.
Vec2 At(float degrees) {
    // At(0) is {0, -1}, At(90) is {1, 0} to the right and At(-90) is {-1, 0} to the left.
    const float r = degrees * Pi / 180;
    return {std::sin(r), -std::cos(r)};
}

TEST(BodiesDraw, StickyFacingTurnsOnlyWellPastTheMiddleOfItsEighth) {
    struct Step {
        Vec2 facing;
        int direction;
        bool flip;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Directions are 45 degrees apart and numbered 0 (down) to 4 (up), with the left side flipped.
    // A direction is held until the facing is more than 30 degrees from its middle: direction 1,
    // centred on 45, survives 16 but not 14, and direction 4, centred on 180, survives -155 (25
    // away) but not -140 (40 away). A first facing has nothing to hold and takes the nearest
    // direction. Exact ties at 22.5, 67.5 and 112.5 degrees go to the even number.
    const Case cases[] = {
        {"wavering around 22.5 degrees keeps straight down until 30",
         {{At(0), 0, false},
          {At(20), 0, false},
          {At(25), 0, false},
          {At(21), 0, false},
          {At(29.5f), 0, false},
          {At(31), 1, false},
          {At(22), 1, false},
          {At(16), 1, false},
          {At(14), 0, false}}},
        {"a first facing of exactly half an eighth goes to the even one",
         {{{0.38268134f, -0.923874497f}, 0, false}}},
        {"one and a half eighths go to the even one too", {{{0.923867285f, -0.382678419f}, 2, false}}},
        {"two and a half eighths as well", {{{0.923867285f, 0.382678419f}, 2, false}}},
        {"left-facing eighths are the right ones flipped",
         {{At(-45), 1, true}, {At(-90), 2, true}, {At(-135), 3, true}, {At(180), 4, false}}},
        {"turning through the back", {{At(170), 4, false}, {At(-155), 4, false}, {At(-140), 3, true}}},
        {"no facing at all keeps the last direction", {{At(90), 2, false}, {{0, 0}, 2, false}}},
        {"no facing at first faces the viewer", {{{0, 0}, 0, false}}},
    };
    for (const Case& c : cases) {
        // One body for the whole case: StickyFacing remembers the last direction in it, and the
        // steps depend on that memory.
        Body b;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            b.facing = c.steps[i].facing;
            const auto [direction, flip] = Bodies::StickyFacing(b);
            EXPECT_EQ(direction, c.steps[i].direction) << c.what << ", step " << i;
            EXPECT_EQ(flip, c.steps[i].flip) << c.what << ", step " << i;
        }
    }
}

// A body with art on a renderer of its own, for the animation rule alone.
struct Animated {
    // The scene owns the renderer that b.body points to, so the two are kept together and the body
    // is not used without its scene.
    Engine::Scene scene;
    Body b;
    explicit Animated(Art::UnitArtPtr art, int card) {
        b.art = std::move(art);
        b.card = card;
        b.body = &scene.Create("body").AddSpriteRenderer();
        // Straight down, so that the pictures come from direction 0 unless a case turns the body.
        b.facing = {0, -1};
    }
    std::string Frame(float alpha, float dt) {
        Bodies::Animate(b, alpha, dt);
        return Shown(b.body);
    }
};

TEST(BodiesDraw, AnimationPicksTheClipAndFrameFromTheBodysState) {
    const auto cat = UnitArtFixture::Make("bakeneko");
    const auto stall = UnitArtFixture::Make("yatai");
    const int bakeneko = Card("bakeneko"); // attack clock length 2000
    struct Frame {
        float alpha, dt;
        std::string shows;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; what a
        // case needs has to be reached through the body.
        void (*set)(Body&);
        std::vector<Frame> frames;
        Art::UnitArtPtr art = nullptr;
    };
    // The frames of a case run on one body, so their dt add up. Idle takes 0.8 s in four frames:
    // 0.1 s shows frame 0, 0.3 s frame 1, and 0.9 s wraps to frame 0. The stall's attack takes 0.5
    // s, shows its first frame again at exactly 0.5 s, and gives way to idle after that. Animate
    // reads deathT without advancing it: 0.3 s of 0.5 s is frame 2 even with a dt of 0.1, and 0.6
    // s stays on frame 3.
    const Case cases[] = {
        {"standing plays idle",
         [](Body&) {},
         {{1, 0.1f, "bakeneko/idle/0/0"}, {1, 0.2f, "bakeneko/idle/0/1"}, {1, 0.6f, "bakeneko/idle/0/0"}}},
        {"walking plays walk",
         [](Body& b) { b.moving = true; },
         {{1, 0.1f, "bakeneko/walk/0/0"}, {1, 0.2f, "bakeneko/walk/0/2"}}},
        {"slowed walking goes at 0.65",
         [](Body& b) {
             // Animation speed drops with the slowing: 0.3 s count as 0.195 s, which is frame 1 of
             // a walk with 0.15 s to a frame, where an unslowed body is at frame 2.
             b.moving = true;
             b.slowed = true;
         },
         // 0.468 s into the 0.6 s walk by the fourth frame (0.432 s at 0.6, 0.504 s at 0.7).
         {{1, 0.1f, "bakeneko/walk/0/0"},
          {1, 0.2f, "bakeneko/walk/0/1"},
          {1, 0.2f, "bakeneko/walk/0/2"},
          {1, 0.22f, "bakeneko/walk/0/3"}}},
        {"stunned holds its frame",
         [](Body& b) {
             b.moving = true;
             b.lastClip = b.art->Get("walk");
             // 0.35 s into a walk of 0.15 s frames is frame 2. As the clip time stands still, it
             // remains frame 2 after another 0.4 s.
             b.clipTime = 0.35f;
             b.stunned = true;
         },
         {{1, 0.1f, "bakeneko/walk/0/2"}, {1, 0.3f, "bakeneko/walk/0/2"}}},
        {"attacking follows the attack clock",
         [](Body& b) {
             b.attacking = true;
             // Alpha blends the two clock values and dt plays no part: 500, 1000 and 1500 out of
             // 2000 are frames 1, 2 and 3 of four.
             b.prevClock = 500;
             b.curClock = 1500;
         },
         {{0, 0.1f, "bakeneko/attack/0/1"},
          {0.5f, 0.1f, "bakeneko/attack/0/2"},
          {1, 0.1f, "bakeneko/attack/0/3"}}},
        {"the attack clock across its wrap",
         [](Body& b) {
             b.attacking = true;
             // A current clock below the previous one means that it wrapped, so it is read as
             // 2500. Alpha 0.2 gives 1700, frame 3; 0.5 gives 2000, back at frame 0; 1 gives 2500,
             // which is 500, frame 1. Blending straight from 1500 down to 500 would play the swing
             // backwards.
             b.prevClock = 1500;
             b.curClock = 500;
         },
         {{0.2f, 0, "bakeneko/attack/0/3"},
          {0.5f, 0, "bakeneko/attack/0/0"},
          {0.8f, 0, "bakeneko/attack/0/0"},
          {1, 0, "bakeneko/attack/0/1"}}},
        {"frozen mid-attack holds the swing",
         [](Body& b) {
             b.attacking = true;
             b.prevClock = 500;
             b.curClock = 1000;
             Bodies::Animate(b, 1, 0); // frame 2 of the swing
             b.frozen = true;
             // The clock moves on to 1900, which would be frame 3. The expected frame 2 shows that
             // freezing keeps the picture already on show.
             b.prevClock = 1500;
             b.curClock = 1900;
         },
         {{1, 0.1f, "bakeneko/attack/0/2"}, {1, 0.5f, "bakeneko/attack/0/2"}}},
        {"frozen before any frame plays the standing clip",
         [](Body& b) { b.frozen = true; },
         {{1, 0.1f, "bakeneko/idle/0/0"}}},
        {"a stall plays its attack once, then stands again",
         [](Body& b) { b.oneShotT = 0; },
         {{1, 0.125f, "yatai/attack/0/1"},
          {1, 0.125f, "yatai/attack/0/2"},
          {1, 0.125f, "yatai/attack/0/3"},
          {1, 0.125f, "yatai/attack/0/0"},
          {1, 0.125f, "yatai/idle/0/0"}},
         stall},
        {"dying plays the death clip and holds its last frame",
         [](Body& b) { b.deathT = 0.3f; },
         {{1, 0.1f, "bakeneko/death/0/2"}}},
        {"dying holds the death's last frame",
         [](Body& b) { b.deathT = 0.6f; },
         {{1, 0.1f, "bakeneko/death/0/3"}}},
        {"the way a body faces picks the stored direction",
         [](Body& b) {
             b.facing = {-1, 0};
         },
         {{1, 0.1f, "bakeneko/idle/2/0"}}},
    };
    for (const Case& c : cases) {
        // Cases without art of their own use the cat, and the card has to match the art because
        // the attack clock's length belongs to the card.
        Animated a(c.art ? c.art : cat, c.art == stall ? Card("yatai") : bakeneko);
        c.set(a.b);
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(a.Frame(c.frames[i].alpha, c.frames[i].dt), c.frames[i].shows)
                << c.what << ", frame " << i;
    }
    // Left-facing pictures are the right-facing ones mirrored.
    Animated left(cat, bakeneko);
    left.b.facing = {-1, 0};
    left.Frame(1, 0.1f);
    EXPECT_TRUE(left.b.body->FlipX);
}

TEST(BodiesDraw, ClipChoiceFallsBackThroughTheClipsTheArtHas) {
    using Spec = UnitArtFixture::ClipSpec;
    const Spec hover{"hover", 0.8f, true};
    struct Case {
        std::vector<Spec> clips;
        bool moving;
        bool dying;
        std::string shows; // the clip
    };
    // Hover is preferred to the clip of the other state, whether the body stands or moves. Next,
    // walk and idle stand in for each other, and attack is used when neither exists. The order in
    // which the art lists its clips does not count: idle wins for a standing body although walk
    // comes first.
    const Case cases[] = {
        {{UnitArtFixture::Walk, hover}, false, false, "hover"},
        {{UnitArtFixture::Idle, hover}, true, false, "hover"},
        {{UnitArtFixture::Walk}, false, false, "walk"},
        {{UnitArtFixture::Idle}, true, false, "idle"},
        {{UnitArtFixture::Attack, UnitArtFixture::Death}, false, false, "attack"},
        // Dying without a death clip and never drawn before: the pose it would have stood in.
        {{UnitArtFixture::Walk, UnitArtFixture::Idle}, false, true, "idle"},
        {{UnitArtFixture::Walk}, false, true, "walk"},
    };
    for (const Case& c : cases) {
        Animated a(UnitArtFixture::Make("kappa", c.clips), Card("kappa"));
        a.b.moving = c.moving;
        if (c.dying) a.b.deathT = 0.1f;
        const std::string shown = a.Frame(1, 0.01f);
        // The search starts at character 6, just past "kappa/", so the cut falls behind the clip's
        // name and leaves out direction and frame.
        EXPECT_EQ(shown.substr(0, shown.find('/', 6)), "kappa/" + c.shows) << c.shows;
    }
    // A dying body without a death clip holds the clip it showed last.
    Animated a(UnitArtFixture::Make("kappa", {UnitArtFixture::Idle, UnitArtFixture::Walk}), Card("kappa"));
    a.b.moving = true;
    a.Frame(1, 0.1f);
    a.b.moving = false;
    a.b.deathT = 0.35f;
    // moving is off by now, so the walk can only come from the clip shown last. The frame follows
    // deathT: 0.35 s into a 0.6 s walk is frame 2, while the 0.1 s actually walked would still be
    // frame 0.
    EXPECT_EQ(a.Frame(1, 0.01f), "kappa/walk/0/2");
}

// How a dropped unit's shadow, height and squash go, and when it lands.
TEST(BodiesDraw, ADroppedUnitFallsLandsOnceAndSquashes) {
    struct Case {
        const char* card;
        float shake; // on landing
    };
    const Case cases[] = {{"bakeneko", 0}, {"oni", 0.1f}, {"tsutsu", 0.1f}};
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        const int id = m.Spawn(Card(c.card), 0, 4000, 12000, 20).Id;
        s.Start(m);
        // The drop is started by this event and needs the body that Start has set up.
        s.bodies->Handle({Sim::EventKind::Spawned, 0, id, Card(c.card)}, m);
        const Body& b = *s.Body(id);
        const float dt = 0.01f;
        int flashes = 0;
        float last = 0, t = 0;
        bool landedAt25 = true, landedAt27 = false;
        for (int i = 1; i <= 60; ++i) {
            s.bodies->Draw(1, dt, t += dt);
            const float k = b.dropT / Bodies::DropTime;
            // flashT runs down between flashes, so a rise marks a new one. A landing that fired
            // again in a later frame would be counted twice.
            if (b.flashT > last) ++flashes;
            last = b.flashT;
            // The landing is due between 0.25 and 0.27 s. Frame 26 is left open, since rounding in
            // the summed dt may tip it either way.
            if (i == 25) landedAt25 = b.landed;
            if (i == 27) landedAt27 = b.landed;
            const Vec3 scale = b.body->Object().LocalScale();
            const float y = b.body->Object().LocalPosition().y;
            if (!b.landed) {
                // Falling: the shadow grows and darkens, the body stretched thin and high.
                EXPECT_NEAR(b.shadow->Object().LocalScale().x, b.shadowScale.x * (0.45f + 0.55f * k), 1e-4f)
                    << i;
                EXPECT_NEAR(b.shadow->Tint.a, 0.4f + 0.6f * k, 1e-4f) << i;
                EXPECT_NEAR(scale.x, (1 - 0.06f * k * k) * b.scale, 1e-4f) << i;
                EXPECT_NEAR(scale.y, (1 + 0.1f * k * k) * b.scale, 1e-4f) << i;
                // The height falls with the square of time, slowly at first: half way through the
                // drop the body is still at 2.4 of its 3.2. The stretch grows with the same square
                // and is strongest just before the ground.
                EXPECT_NEAR(y, 3.2f * (1 - k * k) * View::Height, 1e-4f) << i;
            } else {
                EXPECT_FLOAT_EQ(y, 0) << i;
                EXPECT_EQ(b.shadow->Object().LocalScale(), b.shadowScale) << i;
                if (b.dropT >= 0) {
                    const float g = (b.dropT - Bodies::DropTime) / Bodies::LandTime;
                    // The squash is deepest at the moment of landing, where Spring is 1: the
                    // height is 0.76 of normal and the width 1.192. It then swings out over
                    // LandTime.
                    const float sq = Spring(g) * 0.24f;
                    EXPECT_NEAR(scale.x, (1 + 0.8f * sq) * b.scale, 1e-4f) << i;
                    EXPECT_NEAR(scale.y, (1 - sq) * b.scale, 1e-4f) << i;
                } else {
                    EXPECT_EQ(scale, Vec3(b.scale, b.scale, 1)) << i;
                }
            }
            if (i == 49) {
                EXPECT_GE(b.dropT, 0) << c.card;
            }
            if (i == 51) {
                EXPECT_FLOAT_EQ(b.dropT, -1) << c.card << ": the squash is over at 0.5 s";
            }
        }
        EXPECT_FALSE(landedAt25) << c.card;
        EXPECT_TRUE(landedAt27) << c.card;
        EXPECT_EQ(flashes, 1) << c.card;
        EXPECT_FLOAT_EQ(b.flashPeak, 0.75f) << c.card;
        EXPECT_FLOAT_EQ(b.flashDur, 0.14f) << c.card;
        // Read some 30 frames after the landing, so Draw does not wear the shake down. The small
        // bakeneko adds none.
        EXPECT_FLOAT_EQ(s.bodies->Shake, c.shake) << c.card;
    }
}

TEST(BodiesDraw, AFinishedDeathFadesOutAndIsGone) {
    for (bool art : {true, false}) {
        BodiesScene s({.art = art});
        Sim::Match m = SmallMatch();
        const int id = m.Spawn(Card("kappa"), 1, 4000, 20000, 0).Id;
        s.Start(m);
        s.Run(0.1f);
        // Taking the entity out of the match is what makes it die here: the next Step no longer
        // finds it, and its body turns up in Dying.
        std::erase_if(m.Entities, [id](const Sim::Entity& e) { return e.Id == id; });
        s.Step(m);
        const Body& b = *s.bodies->Dying().at(0);
        // The body is gone after the last Draw and b must not be touched then; the handle can
        // still tell whether the scene object is alive.
        const Engine::ObjectHandle go = b.go->Handle();
        const Color colour = art ? Color::White() : View::Enemy;
        struct Moment {
            float dt;
            float alpha;
            const char* frame;
        };
        // The fixture's death lasts 0.5 s, as does the death of a body without art.
        const Moment moments[] = {{0.3f, 1, "kappa/death/0/2"},
                                  {0.2f, 1, "kappa/death/0/3"},
                                  {0.2f, 0.5f, "kappa/death/0/3"},
                                  {0.19f, 0.025f, "kappa/death/0/3"}};
        for (const Moment& at : moments) {
            s.bodies->Draw(1, at.dt, 2);
            ASSERT_EQ(s.bodies->Dying().size(), 1u) << art;
            EXPECT_NEAR(b.body->Tint.a, at.alpha, 1e-4f) << b.deathT;
            // The alpha is set to 1 to compare the colour alone, which fading must not change.
            EXPECT_EQ(Bodies::WithA(b.body->Tint, 1), colour) << b.deathT;
            EXPECT_NEAR(b.shadow->Tint.a, at.alpha, 1e-4f) << b.deathT;
            if (art) {
                EXPECT_EQ(Shown(b.body), at.frame) << b.deathT;
            }
        }
        EXPECT_TRUE(go.Alive());
        s.bodies->Draw(1, 0.02f, 2);
        EXPECT_TRUE(s.bodies->Dying().empty()) << art;
        EXPECT_FALSE(go.Alive()) << art;
    }
}

TEST(BodiesDraw, StatusTintsTheBodyAndAPlainDiscKeepsItsSideColour) {
    struct Case {
        const char* what;
        void (*set)(Sim::Entity&);
        Color tint;
    };
    // Only one status colours the body, in the order frozen, slowed, held. Deploying is separate:
    // it sets the alpha to 0.55 and leaves the colour to the status.
    const Case cases[] = {
        {"nothing", [](Sim::Entity&) {}, {1, 1, 1, 1}},
        {"frozen", [](Sim::Entity& e) { e.FreezeTicks = 5; }, {0.62f, 0.85f, 1, 1}},
        {"frozen over slowed", [](Sim::Entity& e) { e.FreezeTicks = e.SlowTicks = 5; }, {0.62f, 0.85f, 1, 1}},
        {"slowed", [](Sim::Entity& e) { e.SlowTicks = 5; }, {0.78f, 0.88f, 1, 1}},
        {"slowed over held", [](Sim::Entity& e) { e.SlowTicks = e.HeldTicks = 5; }, {0.78f, 0.88f, 1, 1}},
        {"held", [](Sim::Entity& e) { e.HeldTicks = 5; }, {0.85f, 0.85f, 0.92f, 1}},
        {"deploying", [](Sim::Entity& e) { e.DeployTicks = 5; }, {1, 1, 1, 0.55f}},
        {"held while deploying",
         [](Sim::Entity& e) { e.HeldTicks = e.DeployTicks = 5; },
         {0.85f, 0.85f, 0.92f, 0.55f}},
    };
    for (bool art : {true, false}) {
        for (int owner : {0, 1}) {
            for (const Case& c : cases) {
                BodiesScene s({.art = art});
                Sim::Match m = SmallMatch();
                Sim::Entity& e = m.Spawn(Card("oni"), owner, 4000, 12000 + owner * 8000, 0);
                const int id = e.Id;
                c.set(e);
                s.Start(m);
                s.Run(0.05f);
                const Color side = art ? Color::White() : View::Team(owner == 0);
                // A disc without art multiplies the status colour into its side's colour, so the
                // side stays recognisable; a body with art starts from white and shows the status
                // colour as it is.
                const Color want{c.tint.r * side.r, c.tint.g * side.g, c.tint.b * side.b, c.tint.a};
                const Color got = s.Body(id)->body->Tint;
                const std::string at = std::string(c.what) + (art ? " with art" : " without art");
                EXPECT_NEAR(got.r, want.r, 1e-6f) << at;
                EXPECT_NEAR(got.g, want.g, 1e-6f) << at;
                EXPECT_NEAR(got.b, want.b, 1e-6f) << at;
                EXPECT_NEAR(got.a, want.a, 1e-6f) << at;
            }
        }
    }
}

TEST(BodiesDraw, BarsShowTheHitPointsLeftAlignedInADarkFrame) {
    struct Case {
        const char* what;
        const char* card; // null: seat 0's left guard tower
        int hp, maxHp;
        bool shown;
        float width;
    };
    const float oniTop = 1.5f * 1.9f, tubeTop = 1.45f * 1.9f;
    // Units get a bar once they are hurt, buildings and guard towers even when unhurt. The width
    // is 0.7 of the body's height held between 0.7 and 1.6: the oni's 1.995 is cut to 1.6, and the
    // bake-zori keeps 1.064. Guard towers have a fixed 2.1.
    const Case cases[] = {
        {"a unit unhurt", "oni", 2250, 2250, false, 0},
        {"a unit hurt", "oni", 900, 2250, true, std::clamp(0.7f * oniTop, 0.7f, 1.6f)},
        {"a small unit hurt", "bake-zori", 40, 160, true, std::clamp(0.7f * 0.8f * 1.9f, 0.7f, 1.6f)},
        {"a building unhurt", "tsutsu", 1000, 1000, true, std::clamp(0.7f * tubeTop, 0.7f, 1.6f)},
        {"a building with no hit points to speak of", "tsutsu", 0, 0, true, 1.6f},
        {"a guard tower", nullptr, 700, 1400, true, 2.1f},
    };
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        const int id = c.card ? m.Spawn(Card(c.card), 0, 4000, 12000, 0).Id : 2;
        Sim::Entity& e = *m.Get(id);
        e.Hp = c.hp;
        e.MaxHp = c.maxHp;
        s.Start(m);
        s.Run(0.05f);
        const Body& b = *s.Body(id);
        EXPECT_EQ(b.barBg->Enabled, c.shown) << c.what;
        EXPECT_EQ(b.barFill->Enabled, c.shown) << c.what;
        if (!c.shown) continue;
        // Without hit points the share is taken as 0 before any division, which gives an empty bar
        // in a frame of full width.
        const float frac = c.maxHp < 1 ? 0 : static_cast<float>(c.hp) / static_cast<float>(c.maxHp);
        const float t = c.card ? 0.13f : 0.2f, y = b.top + (c.card ? 0.12f : 0.2f);
        EXPECT_NEAR(b.barBg->Object().LocalScale().x, c.width + 0.08f, 1e-5f) << c.what;
        EXPECT_NEAR(b.barBg->Object().LocalScale().y, t + 0.08f, 1e-5f) << c.what;
        EXPECT_NEAR(b.barFill->Object().LocalScale().x, frac * c.width, 1e-5f) << c.what;
        EXPECT_NEAR(b.barFill->Object().LocalScale().y, t, 1e-5f) << c.what;
        // The fill's left edge is the frame's inner left edge.
        EXPECT_NEAR(b.barFill->Object().LocalPosition().x - frac * c.width / 2, -c.width / 2, 1e-5f)
            << c.what;
        EXPECT_NEAR(b.barBg->Object().LocalPosition().x, 0, 1e-6f) << c.what;
        EXPECT_NEAR(b.barFill->Object().LocalPosition().y, y, 1e-5f) << c.what;
        EXPECT_NEAR(b.barBg->Object().LocalPosition().y, y, 1e-5f) << c.what;
    }
}

TEST(BodiesDraw, AHitFlashesTheBodysSilhouetteAndPushesItBack) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    const int cat = m.Spawn(Card("bakeneko"), 0, 4000, 12000, 0).Id;
    const int oni = m.Spawn(Card("oni"), 1, 4000, 13000, 0).Id;
    s.Start(m);
    s.Run(0.02f);
    s.bodies->Handle({Sim::EventKind::Damaged, 0, cat, oni, 300}, m);
    const Body& b = *s.Body(oni);
    s.Mutable(oni).facing = {-1, 0}; // drawn as a mirrored right-facing picture
    for (int i = 1; i <= 8; ++i) {
        s.bodies->Draw(1, 0.02f, 1);
        // The push and the wobble share this clock. Both are gone at 1, and the body then has to
        // be back at exactly zero, or a row of hits would let it drift from its place.
        const float k = 0.02f * static_cast<float>(i) / Bodies::HitTime;
        const Vec3 at = b.body->Object().LocalPosition();
        if (k < 1) {
            // The cat stands at a lower y than the oni, so the push goes towards higher y only. It
            // starts at 0.6 of hitAmp and dies away with the square of the time left.
            const float push = (1 - k) * (1 - k) * 0.6f * b.hitAmp;
            EXPECT_NEAR(at.x, 0, 1e-6f) << i;
            EXPECT_NEAR(at.y, push * View::Depth, 1e-5f) << i << ": pushed away from the cat";
            const float e = Spring(k) * b.hitAmp;
            EXPECT_NEAR(b.body->Object().LocalScale().x, (1 + 0.7f * e) * b.scale, 1e-4f) << i;
            EXPECT_NEAR(b.body->Object().LocalScale().y, (1 - e) * b.scale, 1e-4f) << i;
        } else if (k > 1.01f) {
            EXPECT_EQ(at, Vec3(0, 0, 0)) << i;
        }
        // The flash lasts 0.1 s and fades with the square of what is left: after the first frame,
        // 0.8 squared times 0.8 gives an alpha of 0.512. The fifth frame falls on the end and is
        // skipped.
        const float left = 0.1f - 0.02f * static_cast<float>(i);
        if (std::abs(left) < 0.005f) continue; // the frame it runs out
        EXPECT_EQ(b.flash->Enabled, left > 0) << i;
        if (left > 0) {
            EXPECT_EQ(b.flash->GetSprite(), b.body->GetSprite()) << i;
            EXPECT_TRUE(b.body->FlipX) << i;
            EXPECT_TRUE(b.flash->FlipX) << i << ": the silhouette is mirrored with the body";
            EXPECT_EQ(b.flash->SortingOrder, b.body->SortingOrder + 1) << i;
            EXPECT_NEAR(b.flash->Tint.a, (left / 0.1f) * (left / 0.1f) * 0.8f, 1e-4f) << i;
            EXPECT_NEAR(b.flash->Tint.g, 0.98f, 1e-6f) << i;
        }
    }
}

// A tower is not pushed back by a hit: it wobbles in place, wider and lower, for 0.14 s.
TEST(BodiesDraw, AHitTowerWobblesInPlace) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    const int oni = m.Spawn(Card("oni"), 1, 3500, 8000, 0).Id;
    s.Start(m);
    s.Run(0.02f);
    const int tower = 2;
    const Body& b = *s.Body(tower);
    // Body 2 is a guard tower. The check keeps the expected numbers away from a hall, which is
    // also among the towers.
    ASSERT_TRUE(b.tower);
    ASSERT_FALSE(b.captain);
    s.bodies->Handle({Sim::EventKind::Damaged, 0, oni, tower, 300}, m);
    ASSERT_FLOAT_EQ(b.hitAmp, 0.018f);
    for (int i = 1; i <= 9; ++i) {
        s.bodies->Draw(1, 0.02f, 1);
        const float k = 0.02f * static_cast<float>(i) / 0.14f;
        // Since Spring turns negative between a fifth and three fifths of the time, the tower also
        // becomes slightly narrower and taller on its way back to rest.
        const float e = k < 1 ? Spring(k) * 0.018f : 0;
        if (std::abs(k - 1) < 0.01f) continue; // the frame it runs out
        EXPECT_NEAR(b.body->Object().LocalScale().x, 1 + 0.5f * e, 1e-6f) << i;
        EXPECT_NEAR(b.body->Object().LocalScale().y, 1 - e, 1e-6f) << i;
        EXPECT_EQ(b.body->Object().LocalPosition(), Vec3(0, 0, 0)) << i;
        EXPECT_FLOAT_EQ(b.hitT, k < 1 ? 0.02f * static_cast<float>(i) : -1) << i;
    }
}

TEST(BodiesDraw, StunnedAndFrozenUnitsCarryTheirSignAndSlowedOnesDrip) {
    struct Case {
        const char* what;
        void (*set)(Sim::Entity&);
        const char* sign;
        bool drips;
    };
    // Freezing takes precedence over slowing here as well: a unit with both carries the ice and
    // does not drip.
    const Case cases[] = {
        {"stunned", [](Sim::Entity& e) { e.StunTicks = 40; }, "stun-stars", false},
        {"frozen", [](Sim::Entity& e) { e.FreezeTicks = 40; }, "ice-burst", false},
        {"frozen and slowed", [](Sim::Entity& e) { e.FreezeTicks = e.SlowTicks = 40; }, "ice-burst", false},
        {"slowed", [](Sim::Entity& e) { e.SlowTicks = 40; }, nullptr, true},
        {"well", [](Sim::Entity&) {}, nullptr, false},
    };
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        Sim::Entity& e = m.Spawn(Card("oni"), 0, 4000, 12000, 0);
        const int id = e.Id;
        c.set(e);
        s.Start(m);
        const Body& b = *s.Body(id);
        const float time = 0.5f;
        s.bodies->Draw(1, 0.01f, time);
        if (c.drips) {
            // The first drop, before it moves: its two draws are the effects' first, in this order.
            Testing::Mulberry r;
            const float x = b.pos.x + r.Range(-0.25f, 0.25f);
            // top is a height on the screen; dividing by View::Height turns it into a height in
            // the world, and the drop starts between half and nine tenths of the way up.
            const float z = b.top / View::Height * r.Range(0.5f, 0.9f);
            ASSERT_EQ(s.fx->Particles().size(), 1u);
            const Fx::Particle& drop = s.fx->Particles()[0];
            EXPECT_EQ(Shown(drop.sr), "droplets");
            EXPECT_FLOAT_EQ(drop.pos.x, x);
            EXPECT_FLOAT_EQ(drop.pos.y, b.pos.y);
            EXPECT_FLOAT_EQ(drop.pos.z, z);
            EXPECT_EQ(drop.vel, Vec3(0, 0, -0.6f));
            EXPECT_FLOAT_EQ(drop.gravity, 2);
            EXPECT_FLOAT_EQ(drop.size0, 0.18f);
            EXPECT_FLOAT_EQ(drop.size1, 0.18f);
            EXPECT_FLOAT_EQ(drop.life, 0.5f);
            EXPECT_EQ(drop.sr->SortingOrder, View::FxOrder + 32);
        }
        EXPECT_EQ(b.status->Enabled, c.sign != nullptr) << c.what;
        if (c.sign) {
            EXPECT_EQ(b.status->GetSprite(), s.fx->Pic(c.sign)) << c.what;
            const bool stars = std::string(c.sign) == "stun-stars";
            const float across = stars ? 0.6f : 1.1f * b.top;
            // Scale times the picture's own width is the width on the screen. The stars have a
            // fixed 0.6, while the ice grows with the body's height.
            EXPECT_NEAR(b.status->Object().LocalScale().x * b.status->GetSprite()->Bounds().w, across, 1e-5f)
                << c.what;
            EXPECT_NEAR(b.status->Object().LocalPosition().y, stars ? b.top + 0.05f : 0.5f * b.top, 1e-5f)
                << c.what;
            // The stars turn by 170 degrees a second, so they stand at 85 degrees after 0.5 s; the
            // ice does not turn.
            EXPECT_NEAR(b.status->Object().LocalRotation(), stars ? 170 * Pi / 180 * time : 0, 1e-5f)
                << c.what;
            EXPECT_FLOAT_EQ(b.status->Tint.a, stars ? 1 : 0.7f) << c.what;
        }
        // A drop every 0.22 s while slowed, the first at once: those born in each frame.
        int drops = 0;
        std::vector<int> born; // the frames that saw a new drop
        for (int i = 0; i < 100; ++i) {
            s.Run(0.01f, 0.01f);
            for (const auto& p : s.fx->Particles())
                if (p.alive && p.age < 0.015f && Shown(p.sr) == "droplets") {
                    ++drops;
                    born.push_back(i);
                }
        }
        EXPECT_EQ(drops, c.drips ? 5 : 0) << c.what;
        for (size_t k = 0; k < born.size(); ++k)
            EXPECT_NEAR(born[k], 22 * static_cast<int>(k), 1) << c.what << ": drop " << k;
    }
}

TEST(BodiesDraw, TheSleepingHallShowsItsSignUntilItWakes) {
    BodiesScene s;
    Sim::Match m = SmallMatch();
    s.Start(m);
    s.bodies->Draw(1, 0.01f, 0.25f);
    for (const Body& t : s.bodies->Towers()) {
        EXPECT_EQ(t.zz->Enabled, t.captain) << t.id;
        const Vec3 at = t.zz->Object().LocalPosition();
        EXPECT_FLOAT_EQ(at.x, t.captain ? 1.6f : 1.2f) << t.id;
        // The sign bobs with the time given to Draw, at two radians a second: 0.25 s gives
        // sin(0.5).
        EXPECT_NEAR(at.y, t.top - 0.9f + 0.08f * std::sin(0.5f), 1e-5f) << t.id;
    }
    // Waking one hall must not clear the other's sign, so both are checked after the step.
    m.Get(4)->Awake = true;
    s.Step(m);
    s.bodies->Draw(1, 0.01f, 0.3f);
    EXPECT_TRUE(s.Body(1)->zz->Enabled);
    EXPECT_FALSE(s.Body(4)->zz->Enabled);
}

TEST(BodiesDraw, ShotsPointAlongTheirPathWithAGlowThatStaysUpright) {
    struct Case {
        const char* source; // a unit's card, "tower" for seat 0's left guard, or the spell "hitodama"
        bool big;
        float glow; // world units across, 0 for none
    };
    const Case cases[] = {{"kitsune", false, 0.9f},
                          {"yuki-onna", true, 0.9f},
                          {"kappa", false, 0},
                          {"hitodama", false, 1.8f},
                          {"tower", false, 0.6f}};
    for (const Case& c : cases) {
        BodiesScene s;
        Sim::Match m = SmallMatch();
        const std::string source = c.source;
        Sim::Projectile p;
        if (source == "tower") {
            p.SourceId = 2;
            p.SourceCard = -1;
        } else if (source == "hitodama") {
            p.IsSpell = true;
            p.SourceCard = Card(c.source);
        } else {
            p.SourceId = m.Spawn(Card(c.source), 0, 4000, 12000, 0).Id;
            p.SourceCard = Card(c.source);
        }
        // The shot joins the match only after Start and becomes known through the Sync below, as
        // it would in the middle of a match.
        s.Start(m);
        p.Id = 40;
        p.X = 4000;
        p.Y = 12000;
        p.TargetX = 8000;
        p.TargetY = 20000;
        p.FreezeTicks = c.big ? 20 : 0;
        m.Projectiles.push_back(p);
        s.bodies->BeforeStep();
        s.bodies->Sync(m);
        // This Draw gives the shot a first place on the screen, from which the next one can
        // measure a direction.
        s.bodies->Draw(0, 0.02f, 1);
        const Bodies::Shot& shot = *s.bodies->Shots().Find(40);
        EXPECT_EQ(shot.kind, source);
        for (int i = 1; i <= 3; ++i) {
            const Vec3 before = shot.sr->Object().LocalPosition();
            m.Projectiles[0].X += 500;
            m.Projectiles[0].Y += 1000;
            s.bodies->BeforeStep();
            s.bodies->Sync(m);
            s.bodies->Draw(1, 0.05f, 1);
            const Vec3 w = shot.sr->Object().LocalPosition();
            // The angle is that of the movement between two drawn places and not of the line to
            // the target, so a shot that climbs and falls tilts along its curve.
            EXPECT_NEAR(shot.sr->Object().LocalRotation(), std::atan2(w.y - before.y, w.x - before.x), 1e-5f)
                << c.source << " " << i;
            EXPECT_NE(shot.sr->Object().LocalRotation(), 0) << c.source;
            if (c.glow > 0) {
                EXPECT_NEAR(shot.glow->Object().WorldRotation(), 0, 1e-6f) << c.source;
                // The glow hangs under the shot and takes on its scale and rotation. Its own scale
                // times the shot's and the picture's width has to give the listed size whatever
                // the size of the shot, and its own turn has to cancel the shot's.
                const float across = shot.glow->Object().LocalScale().x * shot.sr->Object().LocalScale().x *
                                     s.kit->Soft->Bounds().w;
                EXPECT_NEAR(across, c.glow, 1e-4f) << c.source;
            }
        }
    }
}

} // namespace
} // namespace Quildor::Arena
