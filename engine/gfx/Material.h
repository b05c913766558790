#pragma once
#include <memory>
#include <string>

#include "engine/gfx/Color.h"

namespace Quildor::Engine {

// How a material composites a sprite: Alpha is straight-alpha source-over (the default sprite
// material); Additive adds colour times alpha; Flash draws the sprite's shape in the tint colour
// (tint alpha times texel alpha); Outline draws the sprite unchanged with an outline around its
// opaque shape; AlphaPack reads a packed picture, colour in its left half and opacity as grey in
// its right half, and draws the colour with that opacity (straight alpha), as a video that carries
// its transparency beside the picture is shown.
enum class BlendKind { Alpha, Additive, Flash, Outline, AlphaPack };

// A material made from a named shader. Whether the device can run the shader is recorded when the
// material is made, so the callers' fall-backs (flash to additive, no outline) can run.
class Material {
public:
    explicit Material(BlendKind kind, std::string name = {}, bool supported = true);

    // The default sprite material (straight alpha), one shared instance.
    static const std::shared_ptr<const Material>& Default();

    BlendKind Kind() const { return kind; }
    const std::string& Name() const { return name; }
    bool IsSupported() const { return supported; }

    // The outline's colour and width in texels (Outline only).
    Color OutlineColor{0.06f, 0.04f, 0.08f, 1};
    float OutlineWidth = 1.5f;

private:
    BlendKind kind;
    std::string name;
    bool supported;
};

using MaterialPtr = std::shared_ptr<const Material>;

} // namespace Quildor::Engine
