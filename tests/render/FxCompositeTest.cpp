/*
 * Checks the ready-made effects of Fx, built from particles or a flipbook, against a second
 * calculation of the same numbers. A case calls one effect on a new Fx, then works out what it
 * should have started with the test's own generator, which begins at the same seed. The results
 * are compared right after the call, without an Update, so they are the starting values. The order
 * of draws is part of what is fixed here: adding or removing one shifts each random value after
 * it, in that effect and in those that follow.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "tests/render/FxProbe.h"
#include "tools/fxgallery/FxStage.h"

namespace Quildor::Arena {
namespace {

using Engine::Color;
using Engine::Vec3;
using Testing::Mulberry;
using Tools::FxStage;

constexpr float Tau = Fx::Tau;

// The fields of one particle as a composite must have started it.
struct Want {
    std::string tex;
    Vec3 pos;
    // These have no default, so each row has to state them. The fields below default to what a
    // plain particle has, and one that a row leaves out is still compared.
    float size0, size1, life, hold;
    Vec3 vel{};
    // For a ground particle rot is expected to stay 0 even if the effect drew a turn, which then
    // shows only in flipX.
    float gravity = 0, drag = 0, alpha = 1, rot = 0, spin = 0, delay = 0;
    bool add = false, ground = false, easeOut = false, flipX = false;
    Color color = Color::White();
    int order = 0;
};

// One effect call and its expectation. want must draw in the same order as the effect, since one
// generator serves its whole list; draws is the total as a plain number, a check on want itself.
struct Case {
    const char* what;
    std::function<void(Fx&)> call;
    // The particles expected, computed from the test's own generator in the listed order.
    std::function<std::vector<Want>(Mulberry&)> want;
    int draws;
};

void Compare(const Fx::Particle& p, const Want& w, const std::string& what) {
    EXPECT_EQ(Testing::SpriteName(p.sr), w.tex) << what;
    EXPECT_FLOAT_EQ(p.pos.x, w.pos.x) << what;
    EXPECT_FLOAT_EQ(p.pos.y, w.pos.y) << what;
    EXPECT_FLOAT_EQ(p.pos.z, w.pos.z) << what;
    EXPECT_FLOAT_EQ(p.size0, w.size0) << what;
    EXPECT_FLOAT_EQ(p.size1, w.size1) << what;
    EXPECT_FLOAT_EQ(p.life, w.life) << what;
    EXPECT_FLOAT_EQ(p.hold, w.hold) << what;
    EXPECT_FLOAT_EQ(p.vel.x, w.vel.x) << what;
    EXPECT_FLOAT_EQ(p.vel.y, w.vel.y) << what;
    EXPECT_FLOAT_EQ(p.vel.z, w.vel.z) << what;
    EXPECT_FLOAT_EQ(p.gravity, w.gravity) << what;
    EXPECT_FLOAT_EQ(p.drag, w.drag) << what;
    EXPECT_FLOAT_EQ(p.alpha, w.alpha) << what;
    EXPECT_FLOAT_EQ(p.rot, w.rot) << what;
    EXPECT_FLOAT_EQ(p.spin, w.spin) << what;
    // A waiting particle starts at a negative age and counts up, so its delay is read back from
    // there.
    EXPECT_FLOAT_EQ(-p.age, w.delay) << what;
    EXPECT_EQ(p.add, w.add) << what;
    EXPECT_EQ(p.ground, w.ground) << what;
    EXPECT_EQ(p.easeOut, w.easeOut) << what;
    // Read on the renderer: the flip is already applied when the call returns, before any step.
    EXPECT_EQ(p.sr->FlipX, w.flipX) << what;
    EXPECT_FLOAT_EQ(p.color.r, w.color.r) << what;
    EXPECT_FLOAT_EQ(p.color.g, w.color.g) << what;
    EXPECT_FLOAT_EQ(p.color.b, w.color.b) << what;
    EXPECT_FLOAT_EQ(p.color.a, w.color.a) << what;
    // The two bases are written as numbers and not taken from View, so a change to either band
    // shows up here.
    EXPECT_EQ(p.sr->SortingOrder, (w.ground ? -29000 : 20000) + w.order) << what;
}

TEST(FxComposite, DrawsInTheListedOrderAndStartsTheListedParticles) {
    const Vec3 at{2, 3, 0.5f};
    const Color pink = Fx::C(0xFF80C0);
    const Case cases[] = {
        {"Puffs, turning",
         [&](Fx& fx) {
             // Each option but level gets a value other than its default, so one lost on the way
             // would show. The level case leaves them out and so fixes the defaults.
             fx.Puffs(at, 3, "dust-burst", 2, 0.5f, 1,
                      {.color = pink,
                       .up = 0.3f,
                       .lift = 0.2f,
                       .drag = 4,
                       .grow = 2,
                       .delay = 0.1f,
                       .alpha = 0.9f,
                       .add = true});
         },
         [&](Mulberry& m) {
             std::vector<Want> out;
             for (int i = 0; i < 3; ++i) {
                 const float jitter = m.Next();
                 // Puffs are spread evenly and only nudged, by up to 0.6 rad: puff 1 of 3 leaves
                 // between 2.09 and 2.69. With the turn and spin drawn last, each puff takes six
                 // draws, 18 in all.
                 const float angle = static_cast<float>(i) / 3 * Tau + jitter * 0.6f;
                 const float s = 2 * m.Range(0.6f, 1.1f);
                 const float w = 0.5f * m.Range(0.7f, 1.1f);
                 const float l = m.Range(0.8f, 1.2f);
                 const float rot = m.Next() * Tau;
                 const float spin = m.Range(-1.5f, 1.5f);
                 // The height is 0.5 plus the lift of 0.2. The end size is 0.5 * 2 = 1 for each
                 // puff, whatever its varied start size.
                 out.push_back({.tex = "dust-burst",
                                .pos = {2, 3, 0.7f},
                                .size0 = w,
                                .size1 = 1,
                                .life = l,
                                .hold = 0.3f,
                                .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, 0.3f},
                                .drag = 4,
                                .alpha = 0.9f,
                                .rot = rot,
                                .spin = spin,
                                .delay = 0.1f,
                                .add = true,
                                .color = pink});
             }
             return out;
         },
         18},
        {"Puffs, level", [&](Fx& fx) { fx.Puffs(at, 2, "smoke-puff", 1, 0.4f, 0.5f, {.level = true}); },
         [&](Mulberry& m) {
             // Level puffs skip the turn and spin, so they take four draws each, 8 in all. The
             // defaults seen here are a lift of 0.1, an upward speed of 0.4, a growth of 1.6 and a
             // drag of 3.
             std::vector<Want> out;
             for (int i = 0; i < 2; ++i) {
                 const float angle = static_cast<float>(i) / 2 * Tau + m.Next() * 0.6f;
                 const float s = m.Range(0.6f, 1.1f);
                 const float w = 0.4f * m.Range(0.7f, 1.1f);
                 const float l = 0.5f * m.Range(0.8f, 1.2f);
                 out.push_back({.tex = "smoke-puff",
                                .pos = {2, 3, 0.6f},
                                .size0 = w,
                                .size1 = 0.4f * 1.6f,
                                .life = l,
                                .hold = 0.3f,
                                .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, 0.4f},
                                .drag = 3});
             }
             return out;
         },
         8},
        {"Puffs of none", [&](Fx& fx) { fx.Puffs(at, 0, "soft", 1, 1, 1); },
         [](Mulberry&) { return std::vector<Want>{}; }, 0},
        {"Debris",
         [&](Fx& fx) {
             fx.Debris(at, 2, "bone-shards", 3, 4, 0.2f, 0.6f,
                       {.color = pink, .gravity = 5, .lift = 0.3f, .delay = 0.2f});
         },
         [&](Mulberry& m) {
             std::vector<Want> out;
             for (int i = 0; i < 2; ++i) {
                 // Unlike a puff, each piece picks its direction freely, so pieces can bunch up.
                 // Seven draws a piece make 14, and a piece keeps its start size to the end.
                 const float angle = m.Next() * Tau;
                 const float s = 3 * m.Range(0.5f, 1);
                 const float w = 0.2f * m.Range(0.6f, 1.2f);
                 const float l = 0.6f * m.Range(0.8f, 1.2f);
                 const float vz = 4 * m.Range(0.6f, 1.2f);
                 const float rot = m.Next() * Tau;
                 const float spin = m.Range(-8, 8);
                 out.push_back({.tex = "bone-shards",
                                .pos = {2, 3, 0.8f},
                                .size0 = w,
                                .size1 = w,
                                .life = l,
                                .hold = 0.6f,
                                .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, vz},
                                .gravity = 5,
                                .rot = rot,
                                .spin = spin,
                                .delay = 0.2f,
                                .color = pink});
             }
             return out;
         },
         14},
        {"Star", [&](Fx& fx) { fx.Star(at, 0.5f, pink); },
         [&](Mulberry& m) {
             const float rot = m.Range(-0.4f, 0.4f);
             return std::vector<Want>{{.tex = "impact-star",
                                       .pos = at,
                                       .size0 = 0.3f,
                                       .size1 = 0.5f,
                                       .life = 0.22f,
                                       .hold = 0.4f,
                                       .rot = rot,
                                       .easeOut = true,
                                       .color = pink,
                                       .order = 31}};
         },
         1},
        {"AreaRing",
         [&](Fx& fx) {
             fx.AreaRing(at, 2,
                         {.color = pink, .tex = "drum-wave", .life = 0.5f, .delay = 0.1f, .alpha = 0.7f});
         },
         [&](Mulberry& m) {
             const float rot = m.Next() * Tau; // only mirrors a ground particle
             // The ring lies at height 0.02 whatever height was passed in, and grows to its
             // diameter plus 8 %: 2 * 2 * 1.08 = 4.32. The first draw of a new generator is
             // 0.9797, so the turn is about 6.16, above pi, and the ring is mirrored.
             return std::vector<Want>{{.tex = "drum-wave",
                                       .pos = {2, 3, 0.02f},
                                       .size0 = 1.2f,
                                       .size1 = 2 * 2 * 1.08f,
                                       .life = 0.5f,
                                       .hold = 0.35f,
                                       .alpha = 0.7f,
                                       .delay = 0.1f,
                                       .ground = true,
                                       .easeOut = true,
                                       .flipX = rot > 3.1415927f,
                                       .color = pink}};
         },
         1},
        {"Flash", [&](Fx& fx) { fx.Flash(at, 2); },
         [&](Mulberry&) {
             // A flash makes no draw, so adding one to an effect leaves the random values around
             // it as they were. It starts at 80 % of its size, 1.6 of 2.
             return std::vector<Want>{{.tex = "soft",
                                       .pos = at,
                                       .size0 = 1.6f,
                                       .size1 = 2,
                                       .life = 0.12f,
                                       .hold = 0.2f,
                                       .alpha = 0.45f,
                                       .add = true,
                                       .order = 30}};
         },
         0},
        {"GroundGlow",
         [&](Fx& fx) {
             fx.GroundGlow(at, 1, Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.5f, 0.6f);
         },
         [&](Mulberry&) {
             // Two discs: a wide one in the given colour and a smaller, shorter-lived one above
             // it, half-way to white in each channel, alpha included: (0.2 + 1) / 2 = 0.6 and (0.8
             // + 1) / 2 = 0.9.
             return std::vector<Want>{{.tex = "soft",
                                       .pos = {2, 3, 0.02f},
                                       .size0 = 2.3f,
                                       .size1 = 2.7f,
                                       .life = 0.5f,
                                       .hold = 0.15f,
                                       .alpha = 0.6f,
                                       .add = true,
                                       .ground = true,
                                       .easeOut = true,
                                       .color = {0.2f, 0.4f, 0.6f, 0.8f},
                                       .order = 20},
                                      {.tex = "soft",
                                       .pos = {2, 3, 0.02f},
                                       .size0 = 1.1f,
                                       .size1 = 1.6f,
                                       .life = 0.3f,
                                       .hold = 0.1f,
                                       .alpha = 0.6f * 0.8f,
                                       .add = true,
                                       .ground = true,
                                       .easeOut = true,
                                       .color = {0.6f, 0.7f, 0.8f, 0.9f},
                                       .order = 21}};
         },
         0},
        {"DustRing without its book: a ring and eight level puffs", [&](Fx& fx) { fx.DustRing(at, 2, 0.3f); },
         [&](Mulberry& m) {
             const Color dust = Fx::C(0xE8D2B0);
             // The ring draws before the puffs, 1 + 8 * 4 = 33. The other way round the total
             // would be the same, but each puff would get other values.
             const float rot = m.Next() * Tau;
             std::vector<Want> out{{.tex = "shock-ring",
                                    .pos = {2, 3, 0.02f},
                                    .size0 = 0.6f,
                                    .size1 = 2,
                                    .life = 0.45f,
                                    .hold = 0.2f,
                                    .alpha = 0.5f,
                                    .delay = 0.3f,
                                    .ground = true,
                                    .easeOut = true,
                                    .flipX = rot > 3.1415927f,
                                    .color = dust,
                                    .order = 2}};
             for (int i = 0; i < 8; ++i) {
                 const float angle = static_cast<float>(i) / 8 * Tau + m.Next() * 0.6f;
                 const float s = 2.6f * m.Range(0.6f, 1.1f);
                 const float w = 0.4f * m.Range(0.7f, 1.1f);
                 const float l = 0.5f * m.Range(0.8f, 1.2f);
                 out.push_back({.tex = "dust-burst",
                                .pos = {2, 3, 0.55f},
                                .size0 = w,
                                .size1 = 0.4f * 1.6f,
                                .life = l,
                                .hold = 0.3f,
                                .vel = {std::cos(angle) * s, std::sin(angle) * s * 0.8f, 0.12f},
                                .drag = 3,
                                .delay = 0.3f,
                                .color = dust});
             }
             return out;
         },
         33},
    };
    for (const auto& c : cases) {
        // The fixture registry without its dust-ring book, so that DustRing takes its fallback.
        Art::UnitRegistry registry = Tools::FxFixture::Registry();
        // Changes a copy, so the shared fixture keeps its book for other tests. The copy is
        // declared before the stage that holds its address, and so is destroyed after it.
        std::erase_if(registry.flipbooks, [](const auto& b) { return b.name == "dust-ring"; });
        FxStage stage({.Own = &registry});
        Fx& fx = stage.Fx();
        c.call(fx);
        // Starts at the seed of a new Fx, which is why each case needs a stage of its own.
        Mulberry m;
        const std::vector<Want> want = c.want(m);
        // Mulberry32 moves its state by a fixed amount per draw, so equal states prove an equal
        // number of draws but not their order. The order shows in the values compared below.
        EXPECT_EQ(fx.Seed(), m.state) << c.what << ": the same draws";
        EXPECT_EQ(Testing::DrawsTaken(fx.Seed()), c.draws) << c.what;
        ASSERT_EQ(fx.Particles().size(), want.size()) << c.what;
        for (size_t i = 0; i < want.size(); ++i)
            Compare(fx.Particles()[i], want[i], std::string(c.what) + " #" + std::to_string(i));
    }
}

// The card chooses the book, and an unknown or empty card gets hit-blunt. Without a registry there
// are no books at all, so HitFlip returns false and starts nothing.
TEST(FxComposite, HitFlipDrawsItsTurnEvenWithoutTheBook) {
    struct Row {
        const char* card;
        bool registry;
        bool played;
        // Not read when played is false, hence the null in the last row.
        const char* book;
    };
    const Row rows[] = {
        {"kamaitachi", true, true, "hit-slash"},   {"tower", true, true, "hit-fire"},
        {"no-such-card", true, true, "hit-blunt"}, {"", true, true, "hit-blunt"},
        {"kamaitachi", false, false, nullptr},
    };
    for (const auto& r : rows) {
        FxStage stage({.Registry = r.registry});
        Fx& fx = stage.Fx();
        const bool shown =
            fx.HitFlip(r.card, {1, 2, 0.4f}, 1.5f, {.delay = 0.1f, .turn = 0.8f, .speed = 1.2f});
        EXPECT_EQ(shown, r.played) << r.card;
        Mulberry m;
        // The turn lies between -0.8 and 0.8; the first draw, 0.9797, gives 1.6 * 0.9797 - 0.8 =
        // 0.768.
        const float turn = (0.8f + 0.8f) * m.Next() - 0.8f;
        // Drawing in both cases keeps later random values the same with and without the pictures.
        EXPECT_EQ(fx.Seed(), m.state) << r.card << ": one draw either way";
        ASSERT_EQ(fx.Playing().size(), r.played ? 1u : 0u) << r.card;
        if (!r.played) continue;
        const Fx::BookPlay& p = fx.Playing()[0];
        EXPECT_EQ(Testing::BookName(fx, p.book), r.book);
        EXPECT_FLOAT_EQ(p.rot, turn) << r.card;
        EXPECT_FLOAT_EQ(p.age, -0.1f) << r.card;
        EXPECT_FLOAT_EQ(p.speed, 1.2f) << r.card;
        EXPECT_FLOAT_EQ(p.size0, 1.5f) << r.card;
        EXPECT_FLOAT_EQ(p.size1, 1.5f) << r.card;
        // The base for standing effects plus 30, level with Flash and one below Star.
        EXPECT_EQ(p.sr->SortingOrder, 20030) << r.card;
        EXPECT_EQ(p.pos, (Vec3{1, 2, 0.4f})) << r.card;
    }
}

} // namespace
} // namespace Quildor::Arena
