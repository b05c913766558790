#pragma once
#include <cstdint>

#include "engine/gfx/Color.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"

namespace Quildor::Engine {

class SceneObject;

// Simple draws the sprite at its own size; Sliced stretches a nine-slice sprite to Size keeping
// its borders unstretched; Tiled repeats the sprite over Size from the rectangle's bottom-left
// corner, cropping the last row and column.
enum class DrawMode { Simple, Sliced, Tiled };

// Draws one sprite at its scene object's transform. A larger sorting order draws on top; equal
// orders draw in the order the renderers were created.
class SpriteRenderer {
public:
    explicit SpriteRenderer(SceneObject& owner);

    SceneObject& Object() const { return *owner; }

    const SpritePtr& GetSprite() const { return sprite; }
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    // The default sprite material until another is set; setting null restores it.
    const MaterialPtr& GetMaterial() const { return material; }
    void SetMaterial(MaterialPtr m) { material = m ? std::move(m) : Material::Default(); }
    const Material& EffectiveMaterial() const { return *material; }

    Color Tint = Color::White();
    bool FlipX = false;
    bool FlipY = false;
    int SortingOrder = 0;
    bool Enabled = true;
    DrawMode Mode = DrawMode::Simple;

    // The drawn size in world units for Sliced and Tiled (before the object's scale); a zero size
    // means the sprite's own size.
    Vec2 GetSize() const;
    void SetSize(Vec2 s) { size = s; }

    // Creation rank, the tie-break between equal sorting orders.
    std::uint64_t Serial() const { return serial; }

private:
    SceneObject* owner;
    SpritePtr sprite;
    MaterialPtr material = Material::Default();
    Vec2 size{};
    std::uint64_t serial;
};

} // namespace Quildor::Engine
