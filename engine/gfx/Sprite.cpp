/*
 * Guarantees a sprite a texture and a positive texel density, then derives the local rectangle
 * that mesh building starts from.
 */
#include "engine/gfx/Sprite.h"

#include <utility>

namespace Quildor::Engine {

Sprite::Sprite(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit, Border border,
               std::string name)
    : texture(texture ? std::move(texture) : Texture::White()), rect(rect), pivot(pivot),
      pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f), border(border), name(std::move(name)) {}

SpritePtr Sprite::Whole(TexturePtr texture, Vec2 pivot, float pixelsPerUnit, Border border,
                        std::string name) {
    // The fallback must come before the size is read; a null texture then gives a 4 by 4
    // rectangle.
    if (!texture) texture = Texture::White();
    Rect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return std::make_shared<const Sprite>(std::move(texture), r, pivot, pixelsPerUnit, border,
                                          std::move(name));
}

Rect Sprite::Bounds() const {
    Vec2 s = Size();
    // 200 by 100 texels at 100 per unit, pivot (0.5, 0.5), give {-1, -0.5, 2, 1}.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

} // namespace Quildor::Engine
