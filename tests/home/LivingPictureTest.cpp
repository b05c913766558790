#include "home/LivingPicture.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include <gtest/gtest.h>

#include "engine/ui/MeshContext.h"
#include "engine/ui/Panel.h"

namespace Quildor::Arena {
namespace {

using Engine::Vec2;
constexpr float Pi = std::numbers::pi_v<float>;

TEST(LivingPicture, TheCurvesRampRingAndTurn) {
    const struct {
        float a, b, x, want;
    } ramps[] = {
        {0, 1, -1, 0},
        {0, 1, 0, 0},
        {0, 1, 0.5f, 0.5f},
        {0, 1, 0.25f, 0.15625f},
        {0, 1, 1, 1},
        {0, 1, 2, 1},
        // a above b runs the ramp the other way
        {0.64f, 0.22f, 1, 0},
        {0.64f, 0.22f, 0.22f, 1},
        {0.64f, 0.22f, 0.43f, 0.5f},
    };
    for (const auto& r : ramps)
        EXPECT_NEAR(LivingPicture::Smooth(r.a, r.b, r.x), r.want, 1e-6f) << r.a << " " << r.b << " " << r.x;
    EXPECT_FLOAT_EQ(LivingPicture::Bell(0.42f, 0.42f, 0.1f), 1);
    EXPECT_NEAR(LivingPicture::Bell(0.52f, 0.42f, 0.1f), std::exp(-0.5f), 1e-6f);
    EXPECT_NEAR(LivingPicture::Bell(0.32f, 0.42f, 0.1f), std::exp(-0.5f), 1e-6f);

    const struct {
        Vec2 point, pivot;
        float deg, aspect;
        Vec2 moved; // where the point lands
    } turns[] = {
        {{0.6f, 0.2f}, {0.5f, 0.2f}, 0, 1, {0.6f, 0.2f}},
        // Clockwise on screen (y down): right of the pivot goes below it.
        {{0.6f, 0.2f}, {0.5f, 0.2f}, 90, 1, {0.5f, 0.3f}},
        {{0.6f, 0.2f}, {0.5f, 0.2f}, 180, 1, {0.4f, 0.2f}},
        {{0.5f, 0.1f}, {0.5f, 0.2f}, 90, 1, {0.6f, 0.2f}},
        // In a picture twice as wide as high a quarter turn of 0.1 across is 0.2 down.
        {{0.6f, 0.2f}, {0.5f, 0.2f}, 90, 2, {0.5f, 0.4f}},
        {{0.5f, 0.4f}, {0.5f, 0.2f}, 90, 2, {0.4f, 0.2f}},
    };
    for (const auto& t : turns) {
        const Vec2 d = LivingPicture::Turn(t.point.x, t.point.y, t.pivot.x, t.pivot.y, t.deg, t.aspect);
        EXPECT_NEAR(t.point.x + d.x, t.moved.x, 1e-6f) << t.deg << " " << t.aspect;
        EXPECT_NEAR(t.point.y + d.y, t.moved.y, 1e-6f) << t.deg << " " << t.aspect;
    }
}

TEST(LivingPicture, TheFeetNeitherSwayNorBreatheAndRiseOnlyWithTheHopsArc) {
    // Row v = 1 at moments of every curve, standing still: it stays put.
    for (float t : {0.0f, 0.4f, 1.7f, 3.1f, 5.5f, 7.77f, 12.3f, 61.0f})
        for (float u : {0.0f, 0.2f, 0.5f, 0.81f, 1.0f}) {
            const Vec2 d = LivingPicture::Offset(u, 1, 0.7f, t, -1);
            EXPECT_NEAR(d.x, 0, 1e-6f) << u << " at " << t;
            EXPECT_NEAR(d.y, 0, 1e-6f) << u << " at " << t;
        }

    // Hopping: the row lifts by 5 % of the height at the top of the arc, the same everywhere
    // across, and is back down when the hop lands.
    const struct {
        float hopT, lift;
    } hops[] = {
        {0, 0},                                     // the crouch before take-off
        {0.55f * 0.25f, -0.05f * std::sin(Pi / 7)}, // on the way up
        {0.55f * 0.5f, -0.05f},                     // the top
        {0.5f, 0},                                  // landed
    };
    for (const auto& h : hops)
        for (float u : {0.1f, 0.5f, 0.9f})
            EXPECT_NEAR(LivingPicture::Offset(u, 1, 0.7f, 3.3f, h.hopT).y, h.lift, 1e-6f)
                << h.hopT << " " << u;
    // The middle of the row does not spread sideways with the crouch either.
    EXPECT_NEAR(LivingPicture::Offset(0.5f, 1, 0.7f, 3.3f, 0).x, 0, 1e-6f);
}

TEST(LivingPicture, TheRightEarTwitchesSevenDegreesAndMovesOnlyItsOwnSide) {
    // 0.3 s into the right ear's 8.1 s cycle, which starts 2.9 s early: t = 5.5.
    EXPECT_FLOAT_EQ(LivingPicture::RightEar(5.5f), 7);
    EXPECT_FLOAT_EQ(LivingPicture::RightEar(5.5f + 8.1f), 7);
    EXPECT_FLOAT_EQ(LivingPicture::LeftEar(0.3f), -7);
    float peak = 0, at = 0;
    for (float t = 0; t < 8.1f; t += 0.01f)
        if (LivingPicture::RightEar(t) > peak) peak = LivingPicture::RightEar(t), at = t;
    EXPECT_NEAR(at, 5.5f, 0.006f);
    EXPECT_LT(LivingPicture::RightEar(5.5f + 0.3f), 0.01f);

    // Through the whole right twitch the left ear rests: the left half does not move at all.
    for (float t = 5.2f; t < 5.8f; t += 0.02f)
        for (float u : {0.0f, 0.3f, 0.45f, 0.5f})
            for (float v : {0.0f, 0.04f, 0.1f}) {
                const Vec2 d = LivingPicture::Ears(u, v, 0.75f, t);
                EXPECT_EQ(d.x, 0) << u << " " << v << " at " << t;
                EXPECT_EQ(d.y, 0) << u << " " << v << " at " << t;
            }

    // At the tip of the right ear (fully in its region) the point turns by the full 7 degrees
    // about the ear's root (0.57, 0.11), clockwise on screen.
    const float aspect = 0.75f;
    const Vec2 tip{0.62f, 0.02f}, root{0.57f, 0.11f};
    const Vec2 d = LivingPicture::Ears(tip.x, tip.y, aspect, 5.5f);
    const Vec2 before{(tip.x - root.x) * aspect, tip.y - root.y};
    const Vec2 after{(tip.x + d.x - root.x) * aspect, tip.y + d.y - root.y};
    EXPECT_NEAR(after.Length(), before.Length(), 1e-6f);
    const float turned = std::atan2(after.y, after.x) - std::atan2(before.y, before.x);
    EXPECT_NEAR(turned * 180 / Pi, 7, 1e-3f);
    // Lower down the ear's pull fades out: no ear moves the face below v = 0.12.
    EXPECT_EQ(LivingPicture::Ears(0.62f, 0.12f, aspect, 5.5f).x, 0);
}

TEST(LivingPicture, AHopRunsItsTimeAndATapDuringItDoesNotStartItAgain) {
    LivingPicture p(nullptr);
    EXPECT_EQ(p.HopClock(), -1);
    p.Hop();
    EXPECT_EQ(p.HopClock(), 0);
    p.Tick(0.3f);
    p.Hop(); // during the hop: nothing
    EXPECT_FLOAT_EQ(p.HopClock(), 0.3f);
    p.Tick(0.2f);
    EXPECT_FLOAT_EQ(p.HopClock(), 0.5f);
    p.Tick(0.1f); // past 0.55 s: over
    EXPECT_EQ(p.HopClock(), -1);
    EXPECT_FLOAT_EQ(p.Clock(), 0.6f);
    p.Hop();
    EXPECT_EQ(p.HopClock(), 0);
    // Offset now is the offset at the picture's clocks.
    const Vec2 now = p.Offset(0.3f, 0.4f, 0.8f), then = LivingPicture::Offset(0.3f, 0.4f, 0.8f, 0.6f, 0);
    EXPECT_EQ(now.x, then.x);
    EXPECT_EQ(now.y, then.y);
}

// The mesh the picture paints in a laid-out box of w by h, as (texture coordinate -> position).
struct Painted {
    std::size_t quads = 0;
    Engine::TexturePtr texture;
    std::map<std::pair<float, float>, Vec2> at;
};
Painted Paint(LivingPicture& p, float w, float h) {
    Engine::Ui::Panel panel;
    panel.SetScreen(1080, 1920);
    p.Style().Width = w;
    p.Style().Height = h;
    panel.Root().Add(std::static_pointer_cast<Engine::Ui::Element>(p.shared_from_this()));
    panel.Update(0);
    Engine::Ui::MeshContext mgc(p, 1);
    p.Draw(mgc);
    Painted out;
    for (const auto& part : mgc.TakeParts()) {
        out.texture = part.texture;
        out.quads += part.vertices.size() / 4;
        for (const auto& v : part.vertices) out.at[{v.u, v.v}] = {v.x, v.y};
    }
    p.RemoveFromParent();
    return out;
}

TEST(LivingPicture, TheMeshKeepsThePicturesProportionsStandingOnTheBoxsFloor) {
    const struct {
        int texW, texH;
        float boxW, boxH;
        float left, top, w, h; // the drawn picture
    } cases[] = {
        {200, 400, 1000, 600, 350, 0, 300, 600}, // a wide box: full height, centred across
        {200, 100, 300, 1000, 0, 850, 300, 150}, // a tall box: full width, on the bottom edge
        {300, 300, 500, 500, 0, 0, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxW);
        auto tex = std::make_shared<Engine::Texture>(c.texW, c.texH);
        auto p = std::make_shared<LivingPicture>(tex);
        p->Tick(2.6f);
        const Painted m = Paint(*p, c.boxW, c.boxH);
        EXPECT_EQ(m.texture, tex);
        // Every cell is one quad; each of the 29 by 37 vertices has its own texture coordinate.
        EXPECT_EQ(m.quads, 28u * 36u);
        ASSERT_EQ(m.at.size(), static_cast<std::size_t>(LivingPicture::VertexCount));
        const float aspect = c.w / c.h;
        for (int i = 0; i <= LivingPicture::Rows; ++i)
            for (int j = 0; j <= LivingPicture::Cols; ++j) {
                const float u = static_cast<float>(j) / 28, v = static_cast<float>(i) / 36;
                const auto found = m.at.find({u, 1 - v});
                ASSERT_NE(found, m.at.end()) << i << " " << j;
                const Vec2 d = p->Offset(u, v, aspect);
                EXPECT_NEAR(found->second.x, c.left + c.w * (u + d.x), 1e-3f) << i << " " << j;
                EXPECT_NEAR(found->second.y, c.top + c.h * (v + d.y), 1e-3f) << i << " " << j;
            }
        // The feet stand on the floor of the box.
        EXPECT_NEAR(m.at.at({0.0f, 0.0f}).y, c.boxH, 1e-3f);
        EXPECT_NEAR(m.at.at({0.0f, 0.0f}).x, c.left, 1e-3f);
        EXPECT_NEAR(m.at.at({1.0f, 0.0f}).x, c.left + c.w, 1e-3f);
    }

    // Nothing without a texture or a box.
    auto none = std::make_shared<LivingPicture>(nullptr);
    EXPECT_EQ(Paint(*none, 500, 500).quads, 0u);
    auto flat = std::make_shared<LivingPicture>(std::make_shared<Engine::Texture>(8, 8));
    EXPECT_EQ(Paint(*flat, 500, 0).quads, 0u);
}

} // namespace
} // namespace Quildor::Arena
