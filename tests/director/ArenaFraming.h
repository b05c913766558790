#pragma once
// The camera the director frames the arena with in a window of a given size: the board fitted into
// the part of the screen the HUD leaves it (a HUD laid out as the game lays out its own, with no
// art), before any push or shake. For tests that look at the game's screenshots.
#include <algorithm>

#include "engine/gfx/Camera.h"
#include "render/View.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {

inline Engine::Camera ArenaFraming(int width, int height) {
    HudRig rig({.Width = width, .Height = height, .FreeType = true});
    rig.Frames(2);
    const Engine::Rect r = rig->ArenaScreenRect();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float depth = Arena::View::Depth * 32 + 2.4f;
    const float s = std::min(r.w / 18.6f, r.h / (depth + 0.4f));
    Engine::Camera cam;
    cam.SetViewport(width, height);
    cam.HalfHeight = h / s * 0.5f;
    cam.Position = {9 - (r.x + r.w / 2 - w / 2) / s, (depth - 0.4f) / 2 - (r.y + r.h / 2 - h / 2) / s, -10};
    return cam;
}

// The screen pixel (origin bottom-left) of a displayed tile on the ground under that camera.
inline Engine::Vec2 GroundPixel(const Engine::Camera& cam, float x, float y) {
    return cam.WorldToScreen(Arena::View::World(Engine::Vec2{x, y}));
}

} // namespace Quildor::Testing
