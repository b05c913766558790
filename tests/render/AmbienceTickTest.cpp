/*
 * Checks how an Ambience changes over time. Tests build it through AmbienceScene, advance it with
 * Tick in fixed steps, and compare the public state and the scene objects with values worked out
 * from the rates. TowerFell only sets a pool's target, flare and, for a tower already down, its
 * level; the following Ticks carry the change into the tint. Motes are followed by replaying the
 * random generator beside the real one. Hanging pieces are posed from the camera, which the
 * Ambience reads again on each Tick, so a camera passed to Make has to outlive it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "engine/gfx/Camera.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Ambience.h"
#include "tests/render/AmbienceFixture.h"

namespace Quildor::Arena {
namespace {

using Engine::Vec3;

// The scene objects report rotation in radians, while the hanging pieces give their rest angle and
// sway in degrees.
constexpr float RadToDeg = 180 / std::numbers::pi_v<float>;

// The pools in construction order: 0 to 3 the guard towers ((3.5, 6.5), (14.5, 6.5), (3.5, 25.5),
// (14.5, 25.5)), 4 and 5 the halls, 6 to 11 lane 0 at y 10, 12.8, 22, 19.2, 14.3 and 17.7, 12 to
// 17 lane 1 likewise, 18 and 19 in front of the halls (all in the simulation's orientation).
TEST(AmbienceTick, PoolsFlickerAroundTheirBaseOpacityAndKeepTheirColour) {
    AmbienceScene f;
    auto a = f.Make();
    // The starting values lie outside the possible 0.7 to 1.0, so the first frame replaces both.
    std::vector<float> low(20, 10), high(20, -10);
    for (int frame = 0; frame < 600; ++frame) {
        a->Tick(1.0f / 60);
        for (size_t k = 0; k < 20; ++k) {
            const Ambience::Glow& g = a->Glows()[k];
            // Dividing by the pool's own base opacity leaves just the flicker factor, so the same
            // limits fit pools as different as 0.1 and 0.3.
            low[k] = std::min(low[k], g.sr->Tint.a / g.alpha);
            high[k] = std::max(high[k], g.sr->Tint.a / g.alpha);
            // HalfGlow is left alone here, and the pools of both halves are expected in Warm.
            // Flicker may change only the alpha.
            ASSERT_EQ(g.sr->Tint.r, Ambience::Warm.r);
            ASSERT_EQ(g.sr->Tint.g, Ambience::Warm.g);
            ASSERT_EQ(g.sr->Tint.b, Ambience::Warm.b);
        }
    }
    EXPECT_NEAR(a->Time(), 10, 1e-3);
    for (size_t k = 0; k < 20; ++k) {
        // Two waves of 0.1 and 0.05 about 0.85.
        EXPECT_GE(low[k], 0.7f - 1e-5f) << "pool " << k;
        EXPECT_LE(high[k], 1.0f + 1e-5f) << "pool " << k;
        // The factor can span at most 0.3. Asking for more than 0.12 rules out a light that stays
        // within the limits by standing still.
        EXPECT_GT(high[k] - low[k], 0.12f) << "pool " << k;
    }
}

TEST(AmbienceTick, AFallenTowerTouchesOnlyThePoolsWithinOneAndAHalfTiles) {
    struct Case {
        const char* what;
        int seat;
        Vec2 at; // displayed tiles
        bool instant;
        std::set<size_t> touched;
    };
    // The reach is strict: a fall at y 8 is exactly 1.5 from pool 0 at y 6.5 and touches nothing.
    // One at y 11.4 is 1.4 from both pool 6 at y 10 and pool 7 at y 12.8, so both react. Positions
    // are as displayed, so for seat 1 the spot (3.5, 6.5) is (14.5, 25.5) in the simulation, which
    // is pool 3.
    const Case cases[] = {
        {"the guard tower's own spot", 0, {3.5f, 6.5f}, false, {0}},
        {"a tower already down", 0, {3.5f, 6.5f}, true, {0}},
        {"exactly 1.5 tiles away", 0, {3.5f, 8}, false, {}},
        {"just inside 1.5 tiles", 0, {3.5f, 7.99f}, false, {0}},
        {"between two lane pools", 0, {3.5f, 11.4f}, false, {6, 7}},
        {"the far hall", 0, {9, 29}, true, {5}},
        {"seat 1: the near left tower is the other seat's right one", 1, {3.5f, 6.5f}, false, {3}},
        {"seat 1: the near hall is the other seat's", 1, {9, 3}, true, {5}},
    };
    for (const auto& c : cases) {
        AmbienceScene f;
        // The flip has to be in place before Make, since the pools store their displayed positions
        // and TowerFell is given displayed tiles.
        View::Flip = c.seat == 1;
        auto a = f.Make();
        a->TowerFell(c.at, c.instant);
        // No Tick has run since the fall, so these are the values exactly as TowerFell left them.
        for (size_t k = 0; k < a->Glows().size(); ++k) {
            const Ambience::Glow& g = a->Glows()[k];
            const std::string at = std::string(c.what) + ", pool " + std::to_string(k);
            if (!c.touched.count(k)) {
                EXPECT_EQ(g.level, 1) << at;
                EXPECT_EQ(g.target, 1) << at;
                EXPECT_EQ(g.flare, 0) << at;
            } else {
                // A fall flashes the light, then it sinks; a tower already down dims it at once.
                EXPECT_EQ(g.target, 0.3f) << at;
                EXPECT_EQ(g.flare, c.instant ? 0.0f : 1.4f) << at;
                EXPECT_EQ(g.level, c.instant ? 0.3f : 1.0f) << at;
            }
        }
    }
}

TEST(AmbienceTick, AFlareDecaysWhileTheLevelSinksToThirtyPercentAndStaysThere) {
    AmbienceScene f;
    auto a = f.Make();
    // These refer into the pool list, so each reading below shows the state after the latest Tick.
    const Ambience::Glow& g = a->Glows()[0];
    const Ambience::Glow& other = a->Glows()[6];
    a->TowerFell({3.5f, 6.5f});
    // Traced from flare 1.4 and level 1: at 0.5 s they are 1.4 - 1.0 = 0.4 and 1 - 0.3 = 0.7. At
    // 1.2 s the level would be 0.28 and is held at 0.3.
    struct Sample {
        float time, flare, level;
    };
    // The flare falls at 2 a second and the level at 0.6 a second, reaching 0.3 after 7/6 s.
    const Sample samples[] = {{0.1f, 1.2f, 0.94f}, {0.5f, 0.4f, 0.7f}, {0.7f, 0, 0.58f},
                              {1.1f, 0, 0.34f},    {1.2f, 0, 0.3f},    {3, 0, 0.3f}};
    int frame = 0;
    for (const Sample& s : samples) {
        // The small margin keeps rounding in the frame product from adding one step too many.
        while (static_cast<float>(frame) * 0.05f < s.time - 1e-4f) {
            a->Tick(0.05f);
            ++frame;
        }
        EXPECT_NEAR(g.flare, s.flare, 1e-4) << "at " << s.time;
        EXPECT_NEAR(g.level, s.level, 1e-4) << "at " << s.time;
        // The flare adds on top of the flickering light.
        const float a0 = g.sr->Tint.a / g.alpha;
        // The flicker scales the level but not the flare. At 0.1 s the factor lies between 0.7 *
        // 0.94 + 1.2 = 1.858 and 0.94 + 1.2 = 2.14, so a flash goes well above the pool's base
        // opacity.
        EXPECT_GE(a0, 0.7f * s.level + s.flare - 1e-4f) << "at " << s.time;
        EXPECT_LE(a0, s.level + s.flare + 1e-4f) << "at " << s.time;
        // Pool 6 stands at y 10, 3.5 tiles from the fall.
        EXPECT_EQ(other.level, 1) << "at " << s.time;
    }
    // Exact comparison: the level must land on its target and the flare on zero, not merely come
    // close.
    EXPECT_EQ(g.level, 0.3f);
    EXPECT_EQ(g.flare, 0);

    // Another fall nearby flashes it again but it sinks no further.
    a->TowerFell({3.5f, 6.5f});
    EXPECT_EQ(g.flare, 1.4f);
    // One long step would take 2 from a flare of 1.4, so this also shows that it stops at zero
    // instead of going negative.
    a->Tick(1);
    EXPECT_EQ(g.level, 0.3f);
    EXPECT_EQ(g.flare, 0);
}

TEST(AmbienceTick, ATowerAlreadyDownTwiceChangesNothingMore) {
    AmbienceScene f;
    auto a = f.Make();
    a->TowerFell({14.5f, 25.5f}, true);
    a->Tick(0.5f);
    // A copy, so the second call cannot change the numbers it is compared with. The renderer
    // pointers inside are still shared with the live pools.
    const std::vector<Ambience::Glow> once = a->Glows();
    a->TowerFell({14.5f, 25.5f}, true);
    for (size_t k = 0; k < once.size(); ++k) {
        EXPECT_EQ(a->Glows()[k].level, once[k].level) << "pool " << k;
        EXPECT_EQ(a->Glows()[k].target, once[k].target) << "pool " << k;
        EXPECT_EQ(a->Glows()[k].flare, once[k].flare) << "pool " << k;
    }
    EXPECT_EQ(once[3].level, 0.3f);
    // Dimmed to 30 % of its flicker with no flash.
    EXPECT_LE(once[3].sr->Tint.a, once[3].alpha * 0.3f + 1e-6f);
}

// The generator's step, to tell which draws a re-launch takes.
struct Lcg {
    // Unsigned arithmetic wraps at 2^32, which is the generator's modulus. Dropping the low 8 bits
    // leaves 24, which a float holds exactly, so the result never rounds up to 1. From 2024 the
    // next seed is 87935527, which gives 343498 / 16777216, about 0.020474.
    std::uint32_t seed;
    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
};

// Each frame copies the motes and the seed, ticks, then replays the expected draws in mote order.
// Comparing the seeds at the end of the frame catches a draw that was added, dropped or taken by a
// mote that did not relaunch.
TEST(AmbienceTick, LeavesAndEmbersRelaunchAtTheirEdgesKeepingSizeSpinAndPhase) {
    AmbienceScene f;
    auto a = f.Make();
    const std::vector<Ambience::Mote> first = a->Motes();
    std::vector<float> scale;
    // Scales are saved as numbers because the copied motes still point at the live scene objects.
    for (const auto& m : first) scale.push_back(m.sr->Object().LocalScale().x);
    std::vector<int> relaunches(first.size(), 0);
    const float dt = 0.1f;
    // 120 seconds in all. The slowest leaf needs at most 34 / 0.6, about 57 s, to leave the board
    // for the first time, and the slowest ember 33 / 0.5 = 66 s.
    for (int frame = 0; frame < 1200; ++frame) {
        const std::vector<Ambience::Mote> before = a->Motes();
        Lcg draws{a->Seed()};
        a->Tick(dt);
        for (size_t k = 0; k < before.size(); ++k) {
            const Ambience::Mote &was = before[k], &m = a->Motes()[k];
            const std::string at = "mote " + std::to_string(k) + " at frame " + std::to_string(frame);
            // A leaf always falls and an ember always rises, so a move the other way can only be a
            // relaunch.
            const bool back = m.leaf ? m.pos.y > was.pos.y : m.pos.y < was.pos.y;
            if (back) {
                ++relaunches[k];
                // Leaves start again just above the top, embers just below the bottom, with new
                // speeds and opacity drawn in that order.
                const float x = draws.Next(), y = draws.Next();
                // Leaves start at x -2 to 20 and y 33 to 36, embers at x 0 to 18 and y -3 to -1.
                // The match is exact, so a relaunched mote is not also moved in the same Tick.
                ASSERT_EQ(m.pos.x, m.leaf ? x * 22 - 2 : x * 18) << at;
                ASSERT_EQ(m.pos.y, m.leaf ? y * 3 + 33 : -1 - y * 2) << at;
                // The step that triggers it must have carried a leaf below -2 or an ember above
                // 33.
                EXPECT_TRUE(m.leaf ? was.pos.y + (was.vel.y * dt) < -2 : was.pos.y + was.vel.y * dt > 33)
                    << at;
                // Declarators are initialised from left to right, so these three draws are taken
                // in the written order.
                const float vx = draws.Next(), vy = draws.Next(), al = draws.Next();
                EXPECT_EQ(m.vel.x, m.leaf ? vx * 0.4f + 0.35f : (vx - 0.5f) * 0.2f) << at;
                EXPECT_EQ(m.vel.y, m.leaf ? -(vy * 0.5f + 0.6f) : vy * 0.5f + 0.5f) << at;
                EXPECT_EQ(m.alpha, m.leaf ? al * 0.2f + 0.75f : al * 0.35f + 0.35f) << at;
            } else {
                ASSERT_EQ(m.vel.x, was.vel.x) << at;
                ASSERT_EQ(m.vel.y, was.vel.y) << at;
                ASSERT_FLOAT_EQ(m.pos.y, was.pos.y + was.vel.y * dt) << at;
            }
            ASSERT_EQ(m.spin, first[k].spin) << at;
            ASSERT_EQ(m.phase, first[k].phase) << at;
            ASSERT_EQ(m.sr->Object().LocalScale().x, scale[k]) << at;
            ASSERT_FLOAT_EQ(m.sr->Object().LocalPosition().x, m.pos.x) << at;
            ASSERT_FLOAT_EQ(m.sr->Object().LocalPosition().y, m.pos.y * View::Depth) << at;
        }
        // No draws but the re-launches'.
        ASSERT_EQ(a->Seed(), draws.seed) << "frame " << frame;
    }
    // In two minutes every mote has crossed the board at least once.
    for (size_t k = 0; k < relaunches.size(); ++k) EXPECT_GE(relaunches[k], 1) << "mote " << k;
    EXPECT_EQ(a->Motes().size(), 30u);
}

TEST(AmbienceTick, LeavesTurnAndEmbersTwinkleInTheirColours) {
    AmbienceScene f;
    auto a = f.Make();
    // Gives a first reading to compare with; the second follows half a second later.
    a->Tick(0.5f);
    std::vector<float> turn, glow;
    for (const auto& m : a->Motes()) {
        turn.push_back(m.sr->Object().LocalRotation());
        glow.push_back(m.sr->Tint.a);
    }
    a->Tick(0.5f);
    for (size_t k = 0; k < a->Motes().size(); ++k) {
        const Ambience::Mote& m = a->Motes()[k];
        const Color c = m.sr->Tint;
        if (m.leaf) {
            EXPECT_EQ(c.r, 1);
            EXPECT_EQ(c.g, 1);
            EXPECT_EQ(c.b, 1);
            EXPECT_EQ(c.a, m.alpha);
            // It turns at its spin, in radians a second.
            EXPECT_NEAR(m.sr->Object().LocalRotation() - turn[k], m.spin * 0.5f, 1e-4) << "leaf " << k;
            // The angle is not wrapped: after one second it can reach 1.5 + 6.28 = 7.78, more than
            // a full turn, and must still equal this sum.
            EXPECT_NEAR(m.sr->Object().LocalRotation(), a->Time() * m.spin + m.phase, 1e-5) << "leaf " << k;
        } else {
            EXPECT_EQ(c.r, 1);
            EXPECT_EQ(c.g, 0.75f);
            EXPECT_EQ(c.b, 0.4f);
            EXPECT_GE(c.a, 0) << "ember " << k;
            // An ember's alpha is the peak of its twinkle, whereas a leaf is drawn at its alpha
            // unchanged.
            EXPECT_LE(c.a, m.alpha) << "ember " << k;
            EXPECT_NE(c.a, glow[k]) << "ember " << k;
            EXPECT_EQ(m.sr->Object().LocalRotation(), 0) << "ember " << k;
        }
    }
}

// A portrait camera and what it sees.
struct View2 {
    int width, height;
    // Half the visible height in world units. Half the width is this times width / height, so 540
    // by 960 gives a factor of 0.5625.
    float size;
    Vec3 at;
};

Engine::Camera CameraOf(const View2& v) {
    Engine::Camera cam;
    cam.SetViewport(v.width, v.height);
    cam.HalfHeight = v.size;
    cam.Position = v.at;
    return cam;
}

TEST(AmbienceTick, ForegroundPiecesHangAtTheCameraEdgesAndFollowIt) {
    AmbienceScene f;
    // The world root moved, as a scene's root may be: the pieces still sit at the screen's edges.
    f.world.SetLocalPosition({1.5f, -2, 0});
    // The Ambience keeps a pointer to this camera, so assigning a new view to it below is enough
    // to move the pieces at the next Tick.
    Engine::Camera cam = CameraOf({540, 960, 19.5f, {9, 12.25f, -10}});
    auto a = f.Make(&cam);
    // For the first case the edges are 9 - 10.96875 = -1.96875, 19.96875 and 12.25 + 19.5 = 31.75.
    struct Edge {
        float left, right, top;
    };
    struct Case {
        const char* what;
        View2 view;
        Edge edges;
    };
    const Case cases[] = {
        {"board framed",
         {540, 960, 19.5f, {9, 12.25f, -10}},
         {9 - 19.5f * 0.5625f, 9 + 19.5f * 0.5625f, 31.75f}},
        {"closer and higher", {540, 960, 15, {10, 14, -10}}, {10 - 15 * 0.5625f, 10 + 15 * 0.5625f, 29}},
        {"a wider screen", {900, 1200, 16, {9, 12, -10}}, {9 - 16 * 0.75f, 9 + 16 * 0.75f, 28}},
    };
    for (const auto& c : cases) {
        cam = CameraOf(c.view);
        a->Tick(0.25f);
        for (const Ambience::Hanging& h : a->Hangings()) {
            const std::string at = std::string(c.what) + ", " + h.t->Name() + (h.right ? " right" : " left");
            const Vec3 p = h.t->WorldPosition();
            // The x offset counts inward from the piece's own edge, so the maples' negative
            // offsets put their pivots off screen. The left top branch sits at -1.96875 - 0.5 =
            // -2.46875 and its partner at 20.46875.
            EXPECT_NEAR(p.x, h.right ? c.edges.right - h.x : c.edges.left + h.x, 1e-4) << at;
            // The bottom pieces stay at a fixed height just above the board's near edge.
            EXPECT_NEAR(p.y, h.fromTop ? c.edges.top - h.y : h.y, 1e-4) << at;
        }
    }

    // The left pieces start at their rest angle; the right ones sway half a beat later, mirrored.
    auto fresh = f.Make(&cam);
    // Make already poses the pieces at time zero. With phase 0 both sine waves vanish and leave
    // the rest angle; the near branch, with phase 1.1, starts at about 13.88 degrees.
    EXPECT_NEAR(fresh->Hangings()[0].t->WorldRotation() * RadToDeg, -14, 1e-4);
    EXPECT_NEAR(fresh->Hangings()[1].t->WorldRotation() * RadToDeg,
                12 + 1.6f * std::sin(1.1f) + 0.48f * std::sin(1.1f * 1.7f), 1e-4);
    std::vector<float> low(6, 1000), high(6, -1000);
    for (int frame = 0; frame < 600; ++frame) {
        a->Tick(1.0f / 60);
        for (size_t k = 0; k < 6; ++k) {
            const Ambience::Hanging& h = a->Hangings()[k];
            // A mirrored piece turns the opposite way, so its angle is negated to fit the same
            // limits as the left one.
            const float r = h.t->WorldRotation() * RadToDeg * (h.right ? -1 : 1);
            low[k] = std::min(low[k], r);
            high[k] = std::max(high[k], r);
        }
    }
    for (size_t k = 0; k < 6; ++k) {
        const Ambience::Hanging& h = a->Hangings()[k];
        const std::string at = h.t->Name() + (h.right ? " right" : " left");
        // The second wave has 0.3 of the main amplitude, so the two together never exceed 1.3
        // times it.
        EXPECT_GE(low[k], h.rot - 1.3f * h.amp - 1e-3f) << at;
        EXPECT_LE(high[k], h.rot + 1.3f * h.amp + 1e-3f) << at;
        EXPECT_GT(high[k] - low[k], h.amp) << at;
    }
}

TEST(AmbienceTick, TheLanternLightSwingsUnderItsPiece) {
    AmbienceScene f;
    Engine::Camera cam = CameraOf({540, 960, 19.5f, {9, 12.25f, -10}});
    auto a = f.Make(&cam);
    // The loop holds references into the list while ticking, so it relies on Tick not adding or
    // removing pieces. The right lantern is tested after the left, from 4 seconds on.
    for (const Ambience::Hanging& h : a->Hangings()) {
        if (!h.glow) continue;
        const std::string at = h.right ? "right lantern" : "left lantern";
        bool leftOfPivot = false, rightOfPivot = false;
        for (int frame = 0; frame < 240; ++frame) {
            a->Tick(1.0f / 60);
            const Vec3 pivot = h.t->WorldPosition(), light = h.glow->Object().WorldPosition();
            const float r = h.t->WorldRotation();
            // 1.5 units below the pivot along the piece's own down.
            ASSERT_NEAR(light.x - pivot.x, 1.5f * std::sin(r), 1e-4) << at << " frame " << frame;
            ASSERT_NEAR(light.y - pivot.y, -1.5f * std::cos(r), 1e-4) << at << " frame " << frame;
            // 0.03 units sideways on a 1.5 unit arm is a tilt of about 1.15 degrees, well within
            // the lantern's 3.5 degree sway about its upright rest angle.
            leftOfPivot |= light.x < pivot.x - 0.03f;
            rightOfPivot |= light.x > pivot.x + 0.03f;
            const Color c = h.glow->Tint;
            ASSERT_EQ(c.r, 1) << at;
            ASSERT_EQ(c.g, 0.62f) << at;
            ASSERT_EQ(c.b, 0.3f) << at;
            // The light flickers by the same 0.7 to 1.0 factor as the pools, here 0.224 to 0.32.
            ASSERT_GE(c.a, 0.32f * 0.7f - 1e-6f) << at;
            ASSERT_LE(c.a, 0.32f + 1e-6f) << at;
        }
        EXPECT_TRUE(leftOfPivot && rightOfPivot) << at << " swings both ways";
    }
}

// With no camera there are no screen edges to hang from, so posing is skipped and the pieces and
// their lights keep the local origin.
TEST(AmbienceTick, WithoutACameraThePiecesStayPut) {
    AmbienceScene f;
    auto a = f.Make();
    for (int frame = 0; frame < 30; ++frame) a->Tick(0.1f);
    for (const Ambience::Hanging& h : a->Hangings()) {
        EXPECT_EQ(h.t->LocalPosition(), (Vec3{0, 0, 0})) << h.t->Name();
        EXPECT_EQ(h.t->LocalRotation(), 0) << h.t->Name();
        if (h.glow) {
            EXPECT_EQ(h.glow->Object().LocalPosition(), (Vec3{0, 0, 0})) << h.t->Name();
        }
    }
    // Everything else still moves.
    EXPECT_NEAR(a->Time(), 3, 1e-4);
}

// The Ambience can outlive its objects. Once the world has been destroyed and collected, Root() is
// null, and both calls must return without reaching the renderers that the pools and motes pointed
// to.
TEST(AmbienceTick, NothingIsTouchedOnceTheSceneIsGone) {
    AmbienceScene f;
    Engine::Camera cam;
    auto a = f.Make(&cam);
    f.world.Destroy();
    f.scene.Collect();
    EXPECT_EQ(a->Root(), nullptr);
    a->Tick(0.1f);
    a->TowerFell({3.5f, 6.5f});
    // Still zero, so Tick returns before it adds to the clock.
    EXPECT_EQ(a->Time(), 0);
}

} // namespace
} // namespace Quildor::Arena
