/*
 * Drives Fx through an FxStage in chosen time steps and checks its two kinds of moving picture:
 * flipbooks, which play a row of frames, and flyers, which carry one picture to a target. The
 * flipbook tests use a small registry of their own, so that frame counts and rates are known and
 * the expected times can be worked out by hand. Each test starts effects, steps time, then reads
 * Fx's lists and the renderers that show them. A renderer goes back to a free list when its effect
 * ends, so a reference to it stays readable after the entry has left its list.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "render/UnitRegistry.h"
#include "render/View.h"
#include "tests/render/FxProbe.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::SpriteRenderer;
using Tools::FxFixture;
using Tools::FxStage;

// Books of known lengths made of the fixture's pictures: "twelve" (12 frames at 24 fps, one
// pass), "loop" (4 frames at 10 fps, looping), "slow" (fps 0.5, held at 1), "flat" (on the
// ground, additive), and two that are ignored: no frames, a missing first frame.
const Art::UnitRegistry& Books() {
    // Built once and kept for the whole run, because the FxBook stages are handed its address. The
    // fixture must hold at least 12 effects, as the first twelve become the frames.
    static const Art::UnitRegistry r = [] {
        Art::UnitRegistry out;
        const auto& fixture = FxFixture::Registry();
        std::vector<Engine::SpritePtr> frames;
        for (int i = 0; i < 12; ++i) frames.push_back(fixture.effects[static_cast<size_t>(i)]);
        out.flipbooks.push_back({"twelve", frames, 24, false, false, false});
        out.flipbooks.push_back({"loop", {frames.begin(), frames.begin() + 4}, 10, true, false, false});
        out.flipbooks.push_back({"slow", {frames.begin(), frames.begin() + 2}, 0.5f, false, false, false});
        out.flipbooks.push_back({"flat", {frames.begin(), frames.begin() + 3}, 24, false, true, true});
        out.flipbooks.push_back({"empty", {}, 24, false, false, false});
        out.flipbooks.push_back({"hole", {nullptr, frames[0]}, 24, false, false, false});
        out.effects = fixture.effects;
        // A null among the loose pictures, which building an Fx from this registry has to get
        // past.
        out.effects.push_back(nullptr);
        return out;
    }();
    return r;
}

TEST(FxBook, TableTakesOnlyPlayableBooksWithFloors) {
    FxStage stage({.Own = &Books()});
    Fx& fx = stage.Fx();
    EXPECT_TRUE(fx.HasBook("twelve"));
    EXPECT_FALSE(fx.HasBook("empty"));
    EXPECT_FALSE(fx.HasBook("hole"));
    // False tells the caller that there is no such book to play, the sign on which it can fall
    // back to something else.
    EXPECT_FALSE(fx.Flipbook("hole", {0, 0, 0}, 1));
    EXPECT_EQ(fx.Books().at("slow").fps, 1.0f);
    EXPECT_EQ(fx.Books().at("twelve").width, 1.0f) << "the first frame's width";
    // The kit's five pictures replace registry pictures of the same name.
    EXPECT_EQ(fx.Pic("soft"), stage.Kit().Soft);
    EXPECT_EQ(fx.Pic("square"), stage.Kit().Square);
    EXPECT_EQ(fx.Pic(""), nullptr);
    EXPECT_NE(fx.Pic("impact-star"), nullptr);
}

TEST(FxBook, LifeSpeedAndDelayInBookTime) {
    struct Case {
        const char* what;
        const char* book;
        Fx::BookArgs args;
        float life;  // book-seconds
        float speed; // as stored
    };
    const Case cases[] = {
        {"one pass of 12 frames at 24 fps, whatever life says", "twelve", {.life = 3}, 0.5f, 1},
        {"a looping book's life has a floor of 0.1", "loop", {.life = 0.05f}, 0.1f, 1},
        {"a looping book lives as long as asked", "loop", {.life = 2}, 2, 1},
        {"fps held at 1: two frames last 2 s", "slow", {}, 2, 1},
        {"speed 0 plays at 0.05", "twelve", {.speed = 0}, 0.5f, 0.05f},
        {"speed 2", "twelve", {.speed = 2}, 0.5f, 2},
    };
    for (const auto& c : cases) {
        FxStage stage({.Own = &Books()});
        Fx& fx = stage.Fx();
        ASSERT_TRUE(fx.Flipbook(c.book, {0, 0, 0}, 1, c.args)) << c.what;
        ASSERT_EQ(fx.Playing().size(), 1u);
        // A single pass lasts frames / fps, 12 / 24 = 0.5; a loop lasts as long as asked, but at
        // least 0.1. Speed is stored beside life and not folded into it, so speed 0 still reads a
        // life of 0.5.
        EXPECT_FLOAT_EQ(fx.Playing()[0].life, c.life) << c.what;
        EXPECT_FLOAT_EQ(fx.Playing()[0].speed, c.speed) << c.what;
        // It plays for exactly life / speed seconds.
        const float seconds = c.life / c.speed;
        // The step is a fiftieth of the play time, so a long case takes no more steps than a short
        // one: speed 0 gives 0.5 / 0.05 = 10 s in steps of 0.2 s. Checking at 98 % and 102 %
        // brackets the end without depending on how the steps round.
        stage.Run(0, seconds * 0.98f, seconds / 50);
        EXPECT_EQ(fx.Playing().size(), 1u) << c.what;
        EXPECT_TRUE(fx.Playing()[0].sr->Enabled) << c.what;
        stage.Run(0, seconds * 0.04f, seconds / 50);
        EXPECT_TRUE(fx.Playing().empty()) << c.what;
        EXPECT_EQ(fx.SpareSprites(), 1u) << c.what << ": its sprite is back on the free list";
    }

    // Delay is in book time too: at speed 2 a 0.2 delay waits 0.1 s.
    FxStage stage({.Own = &Books()});
    Fx& fx = stage.Fx();
    fx.Flipbook("twelve", {0, 0, 0}, 1, {.delay = 0.2f, .speed = 2});
    // 0.09 s is 0.18 in book time, short of the 0.2 delay; with the next 0.02 s it is 0.22.
    fx.Update(0.09f);
    EXPECT_FALSE(fx.Playing()[0].sr->Enabled);
    EXPECT_EQ(fx.Live(), 1) << "a waiting book counts as live";
    fx.Update(0.02f);
    EXPECT_TRUE(fx.Playing()[0].sr->Enabled);
}

TEST(FxBook, FramesScaleFadeAndPlacement) {
    FxStage stage({.Own = &Books()});
    Fx& fx = stage.Fx();
    const auto& frames = fx.Books().at("twelve").frames;
    fx.Flipbook("twelve", {1, 2, 1}, 2,
                {.color = Engine::Color{1, 0.5f, 0.25f, 0.8f},
                 .rot = 0.3f,
                 .order = 5,
                 .grow = 3,
                 .vel = {1, 0, 0},
                 .alpha = 0.5f});
    const Fx::BookPlay& p = fx.Playing()[0];
    SpriteRenderer& sr = *p.sr;
    EXPECT_EQ(sr.SortingOrder, View::FxOrder + 5);
    EXPECT_EQ(sr.Object().Name(), "book");
    // 0.25 book-seconds in: frame 6, half-way, growth 1 - 0.5^2.
    fx.Update(0.25f);
    EXPECT_EQ(sr.GetSprite(), frames[6]);
    // The size goes from 2 to 3 times that, 6. Half-way, the ease-out gives 2 + 4 * 0.75 = 5, and
    // as the frame is 1 unit wide the scale equals the size.
    const float w = 2 + (6 - 2) * 0.75f;
    EXPECT_FLOAT_EQ(sr.Object().LocalScale().x, w);
    EXPECT_FLOAT_EQ(sr.Object().LocalScale().y, w);
    EXPECT_FLOAT_EQ(sr.Object().LocalRotation(), 0.3f);
    EXPECT_FLOAT_EQ(sr.Object().LocalPosition().x, 1.25f) << "moves in real seconds";
    EXPECT_FLOAT_EQ(sr.Object().LocalPosition().y, 2 * View::Depth + View::Height);
    EXPECT_FLOAT_EQ(sr.Tint.a, 0.8f * 0.5f) << "opaque before its last sixth";
    EXPECT_FLOAT_EQ(sr.Tint.g, 0.5f);
    // In its last sixth it fades: at 0.45 of 0.5, f = (1 - 0.9) * 6.
    fx.Update(0.2f);
    // 0.45 * 24 = 10.8, and the fraction is cut off. The alpha is 0.8 * 0.5 * 0.6 = 0.24.
    EXPECT_EQ(sr.GetSprite(), frames[10]);
    EXPECT_NEAR(sr.Tint.a, 0.4f * 0.6f, 1e-5f);

    // A ground book lies on the decal band, flattened, additive.
    fx.Flipbook("flat", {0, 0, 0}, 1, {.order = 6});
    SpriteRenderer& flat = *fx.Playing().back().sr;
    EXPECT_EQ(flat.SortingOrder, View::DecalOrder + 6);
    EXPECT_EQ(flat.GetMaterial(), stage.Kit().Additive);
    fx.Update(0.01f);
    EXPECT_FLOAT_EQ(flat.Object().LocalScale().y, flat.Object().LocalScale().x * View::Depth);

    // A looping book cycles its frames and fades over its last 0.2 book-seconds.
    fx.Flipbook("loop", {0, 0, 0}, 1, {.life = 1});
    SpriteRenderer& loop = *fx.Playing().back().sr;
    const auto& loopFrames = fx.Books().at("loop").frames;
    // 0.55 s falls in the middle of a frame (5.5 at 10 fps), so rounding cannot tip it into the
    // next. The other two books run out during this stretch, so the loop is watched through its
    // renderer and not by its place in Playing.
    stage.Run(0, 0.55f, 0.05f);
    EXPECT_EQ(loop.GetSprite(), loopFrames[1]) << "frame 5 of a 4-frame loop";
    EXPECT_FLOAT_EQ(loop.Tint.a, 1);
    // Now at 0.9 of 1: half of the last 0.2 is left, so half the alpha.
    stage.Run(0, 0.35f, 0.05f);
    EXPECT_NEAR(loop.Tint.a, 0.5f, 1e-4f);
}

TEST(FxFlyer, ArcsToItsTargetAndCallsOnHitOnce) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    std::vector<Engine::Vec3> hits;
    // The flight takes 1 s and the delay of 0.5 s comes on top, so it arrives at 1.5 s. The steps
    // below add up to 0.25, 1, 1.4 and 1.5.
    fx.Fly("firework-shell", {2, 4, 0}, {6, 4, 0}, 1, 0.5f,
           {.arc = 1, .delay = 0.5f, .onHit = [&](Engine::Vec3 to) { hits.push_back(to); }});
    ASSERT_EQ(fx.Flyers().size(), 1u);
    SpriteRenderer& sr = *fx.Flyers()[0].sr;
    EXPECT_EQ(sr.SortingOrder, View::FxOrder + 25);
    EXPECT_FLOAT_EQ(sr.Object().LocalScale().x, 0.5f) << "the fixture's pictures are 1 unit wide";
    fx.Update(0.25f);
    EXPECT_FALSE(sr.Enabled) << "waiting for its delay";
    fx.Update(0.75f); // k = 0.5: the peak, arc above the midpoint
    EXPECT_TRUE(sr.Enabled);
    const Engine::Vec3 mid = View::World(Engine::Vec3{4, 4, 1});
    EXPECT_FLOAT_EQ(sr.Object().LocalPosition().x, mid.x);
    EXPECT_FLOAT_EQ(sr.Object().LocalPosition().y, mid.y);
    fx.Update(0.4f);
    EXPECT_TRUE(hits.empty());
    fx.Update(0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (Engine::Vec3{6, 4, 0}));
    EXPECT_TRUE(fx.Flyers().empty());
    EXPECT_FALSE(sr.Object().Active()) << "back on the free list";
    for (int i = 0; i < 5; ++i) fx.Update(0.5f);
    EXPECT_EQ(hits.size(), 1u);
}

TEST(FxFlyer, MissingPictureNeverHitsAndAFlyerLaunchedOnArrivalMovesAtOnce) {
    FxStage stage({.Registry = false});
    Fx& fx = stage.Fx();
    int missing = 0;
    // The picture comes from the registry, which this stage lacks, so the flyer is dropped at
    // launch and its callback with it. Whatever hangs on onHit then does not happen.
    fx.Fly("hitodama", {0, 0, 0}, {1, 0, 0}, 0.1f, 1, {.onHit = [&](Engine::Vec3) { ++missing; }});
    EXPECT_TRUE(fx.Flyers().empty());
    for (int i = 0; i < 10; ++i) fx.Update(0.1f);
    EXPECT_EQ(missing, 0);

    int second = 0;
    // Launches from inside a callback, so the flyer list grows while Update is walking it. The
    // same walk reaches the new flyer and gives it the full 0.1 s of its 1 s flight: 1 + 2 * 0.1 =
    // 1.2.
    fx.Fly("spark", {0, 0, 0}, {1, 0, 0}, 0.1f, 1, {.onHit = [&](Engine::Vec3 to) {
               fx.Fly("spark", to, {3, 0, 0}, 1, 1, {.onHit = [&](Engine::Vec3) { ++second; }});
           }});
    fx.Update(0.1f);
    ASSERT_EQ(fx.Flyers().size(), 1u);
    const Fx::Flyer& next = fx.Flyers()[0];
    EXPECT_FLOAT_EQ(next.age, 0.1f) << "advanced in the same Update";
    EXPECT_TRUE(next.sr->Enabled);
    EXPECT_FLOAT_EQ(next.sr->Object().LocalPosition().x, 1.2f);
    stage.Run(0, 0.95f, 0.05f);
    EXPECT_EQ(second, 1);
}

TEST(FxFlyer, PointsAlongItsFlightWhileItsGlowStaysUpright) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    fx.Fly("hitodama", {0, 0, 0}, {4, 4, 0}, 1, 0.5f,
           {.glowSize = 2, .glowColor = Engine::Color{0.6f, 0.9f, 1, 0.5f}});
    const Fx::Flyer& f = fx.Flyers()[0];
    ASSERT_NE(f.glow, nullptr);
    EXPECT_EQ(&f.glow->Object().OwnerScene(), &stage.Scene());
    // As a child the glow moves with the flyer but also inherits its scale and turn. The launch
    // has to divide the scale out, giving 2 * 0.5 * 2 = 2 below, and the steps have to turn the
    // glow back by the flyer's angle, or it would tilt too.
    EXPECT_EQ(f.glow->Object().Parent(), &f.sr->Object());
    EXPECT_EQ(f.glow->GetSprite(), stage.Kit().Soft);
    EXPECT_EQ(f.glow->GetMaterial(), stage.Kit().Additive);
    EXPECT_EQ(f.glow->SortingOrder, View::FxOrder + 24);
    EXPECT_FALSE(f.glow->Enabled);
    // 2 world units across: the glow's scale times the flyer's times the soft disc's width.
    EXPECT_FLOAT_EQ(f.glow->Object().LocalScale().x * f.sr->Object().LocalScale().x * 2, 2);
    fx.Update(0.25f);
    EXPECT_TRUE(f.glow->Enabled);
    EXPECT_FLOAT_EQ(f.sr->Object().LocalRotation(), std::atan2(View::Depth, 1.0f));
    EXPECT_NEAR(f.glow->Object().WorldRotation(), 0, 1e-6f);
    // A second step shows that the counter-turn is set afresh and does not add up.
    fx.Update(0.25f);
    EXPECT_NEAR(f.glow->Object().WorldRotation(), 0, 1e-6f);
}

TEST(FxFlyer, TrailsBehindItWithItsKindsInterval) {
    FxStage stage({});
    Fx& fx = stage.Fx();
    fx.Fly("firework-shell", {0, 0, 7}, {0, 0, 0}, 0.45f, 0.7f, {.trail = "shell"});
    int frames = 0;
    // 0.45 / 0.016 = 28.1, so the shell arrives in frame 29, and its 28 sparks take 84 draws.
    while (!fx.Flyers().empty()) {
        fx.Update(0.016f);
        ++frames;
    }
    // Each spark of a shell's trail takes three draws (its velocity).
    EXPECT_EQ(Testing::DrawsTaken(fx.Seed()), 3 * (frames - 1))
        << "one spark a frame in flight, none on arrival";
    EXPECT_GT(fx.Live(), 10);
}

} // namespace
} // namespace Quildor::Arena
