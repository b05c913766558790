#pragma once
#include <memory>
#include <string>

#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"

namespace Quildor::Engine {

// A rectangle in texels of a texture (x, y from its bottom-left corner) or in world units.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    constexpr bool operator==(const Rect&) const = default;
};

// Nine-slice borders in texels, measured inward from each edge of a sprite's rectangle.
struct Border {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool operator==(const Border&) const = default;
    constexpr bool Empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A picture cut from a texture: a texel rectangle, a pivot (fractions of the rectangle's width
// and height, (0, 0) its bottom-left corner), the texels per world unit and nine-slice borders.
// Immutable once made; shared by every renderer that shows it.
class Sprite {
public:
    Sprite(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit, Border border = {},
           std::string name = {});

    // A sprite over the whole texture.
    static std::shared_ptr<const Sprite> Whole(TexturePtr texture, Vec2 pivot, float pixelsPerUnit,
                                               Border border = {}, std::string name = {});

    const TexturePtr& GetTexture() const { return texture; }
    const Rect& TexelRect() const { return rect; }
    Vec2 Pivot() const { return pivot; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    const Border& Borders() const { return border; }
    const std::string& Name() const { return name; }

    // Size in world units at scale 1, and the local rectangle it covers around its pivot.
    Vec2 Size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    Rect Bounds() const;

private:
    TexturePtr texture;
    Rect rect;
    Vec2 pivot;
    float pixelsPerUnit;
    Border border;
    std::string name;
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace Quildor::Engine
