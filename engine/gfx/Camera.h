#pragma once
#include "engine/gfx/Affine2.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Vec3.h"

namespace Quildor::Engine {

// An orthographic camera looking down the z axis at the 2D scene. Screen points are pixels of the
// viewport with the origin at its bottom-left corner, y up.
class Camera {
public:
    Vec3 Position{0, 0, -10};
    // The orthographic half-height: half the view's height in world units.
    float HalfHeight = 5;
    Color Background{0, 0, 0, 1};

    void SetViewport(int width, int height);
    int PixelWidth() const { return pixelWidth; }
    int PixelHeight() const { return pixelHeight; }
    float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    // Half the view's width in world units.
    float HalfWidth() const { return HalfHeight * Aspect(); }

    // World to normalised device coordinates (-1..1 on both axes).
    Affine2 ViewProjection() const;
    Vec2 WorldToScreen(Vec3 world) const;
    // The world point under a screen point, at the camera's plane z = 0.
    Vec3 ScreenToWorld(Vec2 screen) const;

private:
    int pixelWidth = 1080;
    int pixelHeight = 1920;
};

} // namespace Quildor::Engine
