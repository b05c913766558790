/*
 * Tests what the effects of Fx stand on: the random generator, the stepping of one particle, the
 * pools that limit and reuse objects, delayed actions, and the state after the root object is
 * gone. Each test builds its own FxStage, so pools and generator start fresh. Particles sit in
 * slots that keep their renderer from one use to the next, while other pictures are borrowed with
 * TakeSprite and returned with GiveBack. A particle is neither moved nor shown until Update runs,
 * so the steps a test chooses decide what its checks see.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/Scene.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "render/View.h"
#include "tests/render/FxProbe.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::SpriteRenderer;
using Testing::CountObjects;
using Testing::Mulberry;
using Tools::FxStage;

TEST(FxGenerator, Mulberry32FromTheFixedSeed) {
    std::uint32_t state = 12345;
    const std::uint32_t raw[] = {0xFACF78C5u, 0x4E875100u, 0x7BF4E2F2u};
    const float unit[] = {0.97972828f, 0.30675226f, 0.48420542f};
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t r = Fx::NextRaw(state);
        EXPECT_EQ(r, raw[i]) << i;
        EXPECT_FLOAT_EQ(Fx::ToUnit(r), unit[i]) << i;
    }
    // The largest outputs round to exactly 1 in single precision, the ones below stay under it.
    EXPECT_EQ(Fx::ToUnit(0), 0.0f);
    // Just below 2^32 floats are 256 apart. 2^32 - 128 lies half-way and rounds up to 2^32, which
    // gives exactly 1, while 2^32 - 129 rounds down to 2^32 - 256. A draw can therefore reach 1,
    // and code that turns one into an index has to allow for that.
    EXPECT_LT(Fx::ToUnit(4294967296u - 129u), 1.0f);
    EXPECT_EQ(Fx::ToUnit(4294967296u - 128u), 1.0f);
    EXPECT_EQ(Fx::ToUnit(0xFFFFFFFFu), 1.0f);

    // Every new Fx starts again at 12345, and its draws are the published ones.
    FxStage a({}), b({});
    // b exists before this draw and c is made after it, yet both stand at 12345: the state belongs
    // to each Fx and is not shared.
    a.Fx().Rand();
    FxStage c({});
    EXPECT_EQ(b.Fx().Seed(), 12345u);
    EXPECT_EQ(c.Fx().Seed(), 12345u);
    EXPECT_FLOAT_EQ(c.Fx().Rand(), 0.97972828f);
    Mulberry m;
    m.Next();
    const float r = m.Next();
    // Range takes one draw and returns low + width * draw: the second value, 0.30675, gives 8 *
    // 0.30675 - 2 = 0.454.
    EXPECT_EQ(c.Fx().Range(-2, 6), 8 * r - 2);
}

// One particle on its own, stepped and read back on its renderer.
struct Expect {
    // A field left unset is not checked, so a row names only what its case is about.
    std::optional<bool> enabled = std::nullopt;
    std::optional<Engine::Vec3> position = std::nullopt; // local, world units
    std::optional<Engine::Vec2> scale = std::nullopt;
    std::optional<float> rotation = std::nullopt;
    std::optional<bool> flipX = std::nullopt;
    std::optional<Engine::Color> tint = std::nullopt;
    std::optional<int> live = std::nullopt;
};

struct StepCase {
    const char* what;
    Engine::Vec3 at;
    float size, life;
    Fx::SpawnArgs args;
    // One Update per entry. The split matters as well as the sum, because velocity and the floor
    // at height 0 are worked out step by step.
    std::vector<float> steps;
    Expect expect;
};

TEST(FxParticle, StepsAsSpecifiedOnItsRenderer) {
    // "soft" is 2 world units wide and tall at scale 1, "spark" 1 wide and 0.25 tall.
    const float d = View::Depth, h = View::Height;
    // Scales are size / 2, as the picture is 2 units across: 1 shrinking to 0 is 0.5 at half its
    // life, scale 0.25. Velocity changes before it moves the particle, so drag 2 over 0.1 s
    // divides even the first step by 1.2. Colours blend over the whole life, but the fade starts
    // after the hold: with hold 0.5, half the alpha is left at 0.75, 0.8 * 0.5 = 0.4. A width of 3
    // fixes y at 1.5, while x follows the size, 6 half-way from 4 to 8.
    const StepCase cases[] = {
        {"life 0 lasts 0.01 s: drawn after 0.005 s",
         {1, 2, 0},
         1,
         0,
         {},
         {0.005f},
         {.enabled = true, .live = 1}},
        {"life 0 lasts 0.01 s: gone after 0.01 s",
         {1, 2, 0},
         1,
         0,
         {},
         {0.005f, 0.005f},
         {.enabled = false, .live = 0}},
        {"size1 -1 keeps the size", {0, 0, 0}, 1, 1, {}, {0.5f}, {.scale = Engine::Vec2{0.5f, 0.5f}}},
        {"size1 0 shrinks linearly",
         {0, 0, 0},
         1,
         1,
         {.size1 = 0},
         {0.5f},
         {.scale = Engine::Vec2{0.25f, 0.25f}}},
        {"ease-out growth",
         {0, 0, 0},
         1,
         1,
         {.size1 = 3, .easeOut = true},
         {0.5f},
         {.scale = Engine::Vec2{(1 + 2 * 0.75f) / 2, (1 + 2 * 0.75f) / 2}}},
        {"a 0.3 s delay hides it",
         {0, 0, 0},
         1,
         1,
         {.delay = 0.3f},
         {0.1f, 0.1f, 0.09f},
         {.enabled = false, .live = 0}},
        {"and it shows once the delay is over",
         {0, 0, 0},
         1,
         1,
         {.delay = 0.3f},
         {0.1f, 0.1f, 0.11f},
         {.enabled = true, .live = 1}},
        {"opaque during its hold",
         {0, 0, 0},
         1,
         1,
         {.hold = 0.5f, .alpha = 0.8f},
         {0.25f},
         {.tint = Engine::Color{1, 1, 1, 0.8f}}},
        {"fading after its hold",
         {0, 0, 0},
         1,
         1,
         {.hold = 0.5f, .alpha = 0.8f},
         {0.75f},
         {.tint = Engine::Color{1, 1, 1, 0.4f}}},
        {"two colours",
         {0, 0, 0},
         1,
         1,
         {.hold = 1, .color = Engine::Color{1, 0, 0, 1}, .color1 = Engine::Color{0, 0, 1, 0.5f}},
         {0.5f},
         {.tint = Engine::Color{0.5f, 0, 0.5f, 0.75f}}},
        {"one colour stays",
         {0, 0, 0},
         1,
         1,
         {.hold = 1, .color = Engine::Color{0.2f, 0.4f, 0.6f, 1}},
         {0.5f},
         {.tint = Engine::Color{0.2f, 0.4f, 0.6f, 1}}},
        {"velocity moves it in tiles and height",
         {1, 2, 0.5f},
         1,
         1,
         {.vel = {2, 4, 1}},
         {0.5f},
         {.position = Engine::Vec3{2, 4 * d + 1 * h, 0}}},
        // Falling from 0.1 at 1 tile a second sideways: the first step goes below 0, is held at 0
        // and keeps 30 % of (1, 0, -1.1); the second slides on and is held at 0 again.
        {"gravity settles at height 0",
         {0, 0, 0.1f},
         1,
         1,
         {.vel = {1, 0, -1}, .gravity = 1},
         {0.1f, 0.1f},
         {.position = Engine::Vec3{0.1f + 0.03f, 0, 0}}},
        {"drag damps every component",
         {0, 0, 0},
         1,
         1,
         {.vel = {1, 0, 1}, .drag = 2},
         {0.1f},
         {.position = Engine::Vec3{0.1f / 1.2f, 0.1f / 1.2f * h, 0}}},
        {"ground, rot above pi: mirrored and unrotated",
         {0, 0, 0.02f},
         2,
         1,
         {.ground = true, .rot = 4},
         {0.1f},
         {.scale = Engine::Vec2{1, d}, .rotation = 0.0f, .flipX = true}},
        {"ground, rot 3: not mirrored, unrotated",
         {0, 0, 0.02f},
         2,
         1,
         {.ground = true, .rot = 3},
         {0.1f},
         {.scale = Engine::Vec2{1, d}, .rotation = 0.0f, .flipX = false}},
        {"standing particle keeps rot and spins",
         {0, 0, 0},
         2,
         1,
         {.rot = 0.5f, .spin = 2},
         {0.25f},
         {.rotation = 1.0f, .flipX = false}},
        {"aligned: turns to its motion on screen",
         {0, 0, 0},
         2,
         1,
         {.vel = {1, 1, 0}, .align = true, .rot = 0.7f},
         {0.1f},
         {.rotation = std::atan2(d, 1.0f)}},
        {"aligned at rest shows its rotation",
         {0, 0, 0},
         2,
         1,
         {.vel = {0.005f, 0.005f, 0}, .align = true, .rot = 0.7f},
         {0.1f},
         {.rotation = 0.7f}},
        {"fixed width: 3 units tall whatever the size",
         {0, 0, 0},
         4,
         1,
         {.size1 = 8, .width = 3},
         {0.5f},
         {.scale = Engine::Vec2{3, 1.5f}}},
    };
    for (const auto& c : cases) {
        // A new stage for each row, so its particle is the only one and sits in slot 0.
        FxStage stage({.Registry = false, .Focus = {0, 0}});
        Fx& fx = stage.Fx();
        fx.Spawn("soft", c.at, c.size, c.life, c.args);
        ASSERT_EQ(fx.Particles().size(), 1u) << c.what;
        // Taken before the steps and still readable once the particle has died, because a dead
        // slot keeps its renderer and only disables it.
        SpriteRenderer& sr = *fx.Particles()[0].sr;
        EXPECT_FALSE(sr.Enabled) << c.what << ": hidden until the first step";
        for (float dt : c.steps) fx.Update(dt);
        const Expect& e = c.expect;
        if (e.enabled) {
            EXPECT_EQ(sr.Enabled, *e.enabled) << c.what;
        }
        // A particle waiting for its delay is not counted: the 0.3 s row expects 0 after 0.29 s. A
        // waiting flipbook, by contrast, does count as live.
        if (e.live) {
            EXPECT_EQ(fx.Live(), *e.live) << c.what;
        }
        const auto& o = sr.Object();
        if (e.position) {
            EXPECT_NEAR(o.LocalPosition().x, e.position->x, 1e-5f) << c.what;
            EXPECT_NEAR(o.LocalPosition().y, e.position->y, 1e-5f) << c.what;
        }
        if (e.scale) {
            EXPECT_NEAR(o.LocalScale().x, e.scale->x, 1e-5f) << c.what;
            EXPECT_NEAR(o.LocalScale().y, e.scale->y, 1e-5f) << c.what;
        }
        if (e.rotation) {
            EXPECT_NEAR(o.LocalRotation(), *e.rotation, 1e-5f) << c.what;
        }
        if (e.flipX) {
            EXPECT_EQ(sr.FlipX, *e.flipX) << c.what;
        }
        if (e.tint) {
            EXPECT_NEAR(sr.Tint.r, e.tint->r, 1e-5f) << c.what;
            EXPECT_NEAR(sr.Tint.g, e.tint->g, 1e-5f) << c.what;
            EXPECT_NEAR(sr.Tint.b, e.tint->b, 1e-5f) << c.what;
            EXPECT_NEAR(sr.Tint.a, e.tint->a, 1e-5f) << c.what;
        }
    }
}

TEST(FxParticle, SpawnSetsOrderMaterialAndDropsUnknownPictures) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    fx.Spawn("impact-star", {0, 0, 0}, 1, 1); // a registry picture: nothing without one
    fx.Spawn("", {0, 0, 0}, 1, 1);
    EXPECT_TRUE(fx.Particles().empty());
    fx.Spawn("spark", {0, 0, 0}, 1, 1, {.order = 5});
    // ground chooses the band and add the material, each on its own. The order is an offset within
    // the band and may be negative.
    fx.Spawn("ring", {0, 0, 0}, 1, 1, {.add = true, .ground = true, .order = -3});
    ASSERT_EQ(fx.Particles().size(), 2u);
    const SpriteRenderer& up = *fx.Particles()[0].sr;
    const SpriteRenderer& flat = *fx.Particles()[1].sr;
    EXPECT_EQ(up.SortingOrder, View::FxOrder + 5);
    EXPECT_EQ(flat.SortingOrder, View::DecalOrder - 3);
    EXPECT_EQ(up.GetMaterial(), Engine::Material::Default());
    EXPECT_EQ(flat.GetMaterial(), stage.Kit().Additive);
    EXPECT_EQ(stage.Kit().Additive->Kind(), Engine::BlendKind::Additive);
    EXPECT_EQ(Testing::SpriteName(&up), "spark");
    EXPECT_EQ(up.Object().Name(), "fx");
    EXPECT_EQ(up.Object().Parent(), fx.Root());
    EXPECT_EQ(fx.Root()->Name(), "Fx");
}

TEST(FxPool, StressNeverPassesTheCapNorTakesOverALiveParticle) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    // A long-lived marker first, then bursts of short particles, far more than fit.
    fx.Spawn("square", {1, 2, 3}, 0.77f, 1000, {.color = Engine::Color{0.1f, 0.2f, 0.3f, 1}});
    // The marker's renderer, size, picture and colour are compared in each frame, so a Spawn that
    // took its slot would show at once. Its life of 1000 s far outlasts the run of 400 / 60 = 6.7
    // s.
    const SpriteRenderer* marker = fx.Particles()[0].sr;
    Mulberry m{99};
    for (int frame = 0; frame < 400; ++frame) {
        for (int k = 0; k < 40; ++k) {
            // 0.31 s on average at 2400 starts a second: about 740 would be alive at once if none
            // were dropped.
            const float life = m.Range(0.02f, 0.6f);
            fx.Spawn(k % 2 ? "soft" : "spark", {m.Range(0, 18), m.Range(0, 32), 0}, 0.3f, life);
        }
        fx.Update(1.0f / 60);
        ASSERT_LE(fx.Particles().size(), static_cast<size_t>(Fx::MaxParticles)) << frame;
        ASSERT_LE(fx.Live(), Fx::MaxParticles) << frame;
        const Fx::Particle& p = fx.Particles()[0];
        ASSERT_EQ(p.sr, marker) << frame;
        ASSERT_TRUE(p.alive) << frame;
        ASSERT_EQ(p.size0, 0.77f) << frame;
        ASSERT_EQ(Testing::SpriteName(p.sr), "square") << frame;
        ASSERT_EQ(p.sr->Tint.b, 0.3f) << frame;
    }
    // Slots are not given up when their particles die, so the size still shows the peak after the
    // last Update.
    EXPECT_EQ(fx.Particles().size(), static_cast<size_t>(Fx::MaxParticles)) << "the bursts filled the pool";
}

TEST(FxPool, FullPoolDropsAndTheFirstDeadIsReused) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    // Fills each slot. Numbers 7 and 300 live 0.05 s and the rest 10 s, so one step of 0.1 s frees
    // exactly two known slots.
    for (int i = 0; i < Fx::MaxParticles; ++i)
        fx.Spawn("soft", {0, 0, 0}, 1, i == 7 || i == 300 ? 0.05f : 10);
    const int objects = CountObjects(*fx.Root());
    fx.Spawn("spark", {0, 0, 0}, 1, 1);
    EXPECT_EQ(fx.Particles().size(), static_cast<size_t>(Fx::MaxParticles));
    for (const auto& p : fx.Particles()) EXPECT_EQ(Testing::SpriteName(p.sr), "soft") << "nothing taken over";
    fx.Update(0.1f); // particles 7 and 300 die
    EXPECT_EQ(fx.Live(), Fx::MaxParticles - 2);
    // The search for a dead slot starts at the front, so 7 is used before 300, and the list stays
    // at the cap.
    fx.Spawn("spark", {0, 0, 0}, 1, 1);
    EXPECT_EQ(Testing::SpriteName(fx.Particles()[7].sr), "spark") << "the first dead one";
    EXPECT_FALSE(fx.Particles()[300].alive);
    fx.Spawn("ring", {0, 0, 0}, 1, 1);
    EXPECT_EQ(Testing::SpriteName(fx.Particles()[300].sr), "ring");
    EXPECT_EQ(CountObjects(*fx.Root()), objects) << "particles keep their own objects";
}

TEST(FxPool, WarmBurstsCreateNoSceneObjects) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    auto frame = [&] {
        fx.Hit("oni", {4, 4, 0}, {5, 5, 0.4f}, 1.5f, true);
        fx.TowerFall({9, 24, 0}, true, 3, 0.4f);
        fx.Flipbook("hit-fire", {3, 3, 0}, 1);
        fx.Fly("hitodama", {1, 1, 0}, {9, 9, 3}, 0.3f, 0.25f,
               {.arc = 1, .trail = "hitodama", .glowSize = 0.5f});
        fx.Update(1.0f / 60);
    };
    // Two seconds to reach a steady state, by which time the pools hold as many objects as the
    // busiest moment needs. The next five seconds of the same frames must make do with those.
    for (int i = 0; i < 120; ++i) frame();
    const int warm = CountObjects(*fx.Root());
    for (int i = 0; i < 300; ++i) {
        frame();
        ASSERT_EQ(CountObjects(*fx.Root()), warm) << i;
    }
    EXPECT_GT(fx.Live(), 0);
}

TEST(FxPool, FreeListSkipsDestroyedObjectsAndResetsTheOnesItHandsOut) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    Engine::SceneObject& other = stage.Scene().Create("Bodies");
    SpriteRenderer* a = fx.TakeSprite("shot", &other);
    SpriteRenderer* b = fx.TakeSprite("shot");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Object().Parent(), &other);
    EXPECT_EQ(b->Object().Parent(), fx.Root());
    // Leaves scale, tint, flip and material changed; after the next take each must be back at its
    // default, or one effect's look would leak into another.
    a->Object().SetLocalScale({3, 3, 1});
    a->Tint = {1, 0, 0, 0.5f};
    a->FlipX = true;
    a->SetMaterial(stage.Kit().Additive);
    // The order matters: the free list is a stack, so b, returned last, would be handed out first.
    fx.GiveBack(a);
    fx.GiveBack(b);
    EXPECT_FALSE(b->Object().Active());
    EXPECT_EQ(a->Object().Parent(), fx.Root());
    EXPECT_EQ(fx.SpareSprites(), 2u);
    // b is on top of the stack; destroy it and free its memory: the next take skips it.
    Engine::SceneObject* aObject = &a->Object();
    // Once Collect has run, b points to freed memory, and the test does not read it again.
    b->Object().Destroy();
    stage.Scene().Collect();
    // The dead entry leaves the stack along with a, which is why no spare remains.
    SpriteRenderer* c = fx.TakeSprite("glow");
    ASSERT_EQ(c, a);
    EXPECT_EQ(fx.SpareSprites(), 0u);
    EXPECT_EQ(&c->Object(), aObject);
    EXPECT_TRUE(c->Object().Active());
    EXPECT_TRUE(c->Enabled);
    EXPECT_EQ(c->Object().LocalScale(), (Engine::Vec3{1, 1, 1}));
    EXPECT_EQ(c->Tint, Engine::Color::White());
    EXPECT_FALSE(c->FlipX);
    EXPECT_EQ(c->GetMaterial(), Engine::Material::Default());
    // With the stack empty a new object is made, under the name asked for.
    SpriteRenderer* d = fx.TakeSprite("glow");
    EXPECT_NE(d, c);
    EXPECT_EQ(d->Object().Name(), "glow");
    fx.GiveBack(nullptr);
    EXPECT_EQ(fx.SpareSprites(), 0u);
}

TEST(FxPool, FullFlipbookPlayerAnswersTrueAndStartsNothing) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    for (int i = 0; i < Fx::MaxBooks; ++i) ASSERT_TRUE(fx.Flipbook("smoke-warm", {0, 0, 0}, 1, {.life = 5}));
    const int objects = CountObjects(*fx.Root());
    // True means that the book exists, not that it was started. A caller takes false as the sign
    // to draw a substitute, and a full player must not set off that extra work.
    EXPECT_TRUE(fx.Flipbook("hit-blunt", {0, 0, 0}, 1));
    EXPECT_FALSE(fx.Flipbook("no-such-book", {0, 0, 0}, 1));
    EXPECT_TRUE(fx.HasBook("hit-blunt"));
    EXPECT_FALSE(fx.HasBook(""));
    EXPECT_EQ(fx.Playing().size(), static_cast<size_t>(Fx::MaxBooks));
    // A hit's flipbook counts as shown, so its code-made star is not drawn either.
    fx.Hit("kasa-obake", {0, 0, 0}, {1, 1, 0.4f}, 0);
    // Of the hit only its six dust particles are started, each with a new object, hence objects +
    // 6; the dropped flipbook makes none.
    EXPECT_EQ(Testing::Started(fx), "book:smoke-warm*40 dust-burst*6");
    EXPECT_EQ(CountObjects(*fx.Root()), objects + 6);
}

TEST(FxLater, EachActionRunsOnceWhenDueAndNewOnesJoinTheSameWalk) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    std::vector<std::string> ran;
    fx.Later(0.25f, [&] { ran.push_back("late"); });
    // Adds actions while Update is walking the list. The one with no delay runs in that same
    // Update, after the action that added it.
    fx.Later(0.1f, [&] {
        ran.push_back("first");
        fx.Later(0, [&] { ran.push_back("added now"); });
        fx.Later(0.2f, [&] { ran.push_back("added later"); });
    });
    fx.Update(0.05f);
    EXPECT_TRUE(ran.empty());
    fx.Update(0.05f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added now"}));
    // 0.2 s in all: "late" is due at 0.25, and "added later" has time left too.
    fx.Update(0.1f);
    EXPECT_EQ(ran.size(), 2u);
    // 0.35 s in all, so both are overdue and each runs once.
    fx.Update(0.15f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added now", "late", "added later"}));
    for (int i = 0; i < 10; ++i) fx.Update(0.5f);
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_EQ(fx.PendingLater(), 0u);
}

TEST(FxLifetime, NothingHappensOnceTheRootIsGone) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    fx.Spawn("soft", {0, 0, 0}, 1, 1);
    fx.Fly("hitodama", {0, 0, 0}, {1, 1, 1}, 1, 1);
    // Fx outlives its root here, as it can when a scene is torn down first. The particle's entry
    // stays in the list, although its object hung under the root.
    fx.Root()->Destroy();
    stage.Scene().Collect();
    EXPECT_EQ(fx.Root(), nullptr);
    // From here on the calls have to find out that the root is gone before they touch a renderer,
    // since the entries left over may point to freed memory.
    fx.Update(0.1f);
    fx.Spawn("soft", {0, 0, 0}, 1, 1);
    fx.Hit("oni", {0, 0, 0}, {1, 1, 0}, 1);
    EXPECT_EQ(fx.TakeSprite("shot"), nullptr);
    EXPECT_EQ(fx.Particles().size(), 1u);
}

} // namespace
} // namespace Quildor::Arena
