/*
 * Converts the centre and two opposite corners of a portrait viewport to world units and back,
 * which pins down scale, offset and the upward y axis.
 */
#include "engine/gfx/Camera.h"

#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

TEST(Camera, MapsScreenPointsToWorldAndBack) {
    Camera cam;
    cam.SetViewport(1080, 1920);
    // The aspect is 0.5625, so half the height is 19 / 0.5625 / 2, about 16.89, and half the width
    // comes back as 9.5. With the centre at x = 9, the left edge is at -0.5 and the right at 18.5.
    cam.HalfHeight = 19.0f / (1080.0f / 1920.0f) / 2; // 19 units across the width
    cam.Position = {9, 12.25f, -10};
    EXPECT_NEAR(cam.HalfWidth(), 9.5f, 1e-5f);

    struct Case {
        Vec2 screen;
        Vec2 world;
    };
    const Case cases[] = {
        {{540, 960}, {9, 12.25f}},                            // centre
        {{0, 0}, {-0.5f, 12.25f - 9.5f * 1920 / 1080}},       // bottom-left corner
        {{1080, 1920}, {18.5f, 12.25f + 9.5f * 1920 / 1080}}, // top-right corner
    };
    for (const auto& c : cases) {
        Vec3 w = cam.ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        // The point lies on the plane z = 0, not at the camera's depth of -10.
        EXPECT_EQ(w.z, 0);
        Vec2 back = cam.WorldToScreen(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
}

} // namespace
} // namespace Quildor::Engine
