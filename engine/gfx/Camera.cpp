/*
 * Maps world points to clip space and viewport pixels, and pixels back to the world, from the
 * position, HalfHeight and the pixel size that SetViewport keeps.
 */
#include "engine/gfx/Camera.h"

#include <algorithm>

namespace Quildor::Engine {

void Camera::SetViewport(int width, int height) {
    // At least one pixel each way, since Aspect and ScreenToWorld divide by these sizes.
    pixelWidth = std::max(1, width);
    pixelHeight = std::max(1, height);
}

Affine2 Camera::ViewProjection() const {
    float sx = 1.0f / HalfWidth(), sy = 1.0f / HalfHeight;
    return {sx, 0, 0, sy, -Position.x * sx, -Position.y * sy};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec2 ndc = ViewProjection().Apply(world.XY());
    return {(ndc.x + 1) * 0.5f * static_cast<float>(pixelWidth),
            (ndc.y + 1) * 0.5f * static_cast<float>(pixelHeight)};
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    // On a viewport 1080 pixels wide, x = 270 gives 270 / 1080 * 2 - 1 = -0.5.
    float nx = screen.x / static_cast<float>(pixelWidth) * 2 - 1;
    float ny = screen.y / static_cast<float>(pixelHeight) * 2 - 1;
    return {Position.x + nx * HalfWidth(), Position.y + ny * HalfHeight, 0};
}

} // namespace Quildor::Engine
