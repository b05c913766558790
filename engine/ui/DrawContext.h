#pragma once
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/DrawStream.h"
#include "engine/ui/Element.h"
#include "engine/ui/TextLayout.h"

namespace Quildor::Engine::Ui {

class FreeTypeText;

// Where one element draws: its panel transform and opacity, the panel's scale and text engine,
// and the stream the quads go to. Positions given to it are the element's own coordinates.
class DrawContext {
public:
    DrawContext(DrawStream& out, FreeTypeText* text, const Affine2& world, float opacity, float scale,
                double time);

    const Affine2& World() const { return world; }
    float Opacity() const { return opacity; }
    double Time() const { return time; }
    // Own units per device pixel (with the element's transform), and the transform's scale.
    float Pixel() const { return pixel; }
    float TransformScale() const { return transformScale; }

    // A quad of plain colour; corners in order around it, colours per corner.
    void Solid(const Vec2 (&p)[4], const Color (&c)[4]);
    void Solid(const Vec2 (&p)[4], Color c) { Solid(p, {c, c, c, c}); }
    void SolidRect(const Rect& r, Color c);
    // A quad of a texture (uv with v up from the texture's bottom row).
    void Textured(const TexturePtr& texture, const Vec2 (&p)[4], const Vec2 (&uv)[4], Color c);
    // A convex polygon of plain colour or a texture (uv per point), as a fan of quads.
    void Polygon(const std::vector<Vec2>& points, Color c);
    void Polygon(const TexturePtr& texture, const std::vector<Vec2>& points, const std::vector<Vec2>& uv,
                 Color c);
    // Parts made by a mesh painter (own coordinates; a null texture is plain colour).
    void Parts(const std::vector<Element::MeshPart>& parts);
    // Text laid out by LayOutText, placed in the area by the style's anchor; offsetX moves it left.
    // Glyphs are rasterised at the size they show, up to MaxGlyphPixels to the em.
    void Text(const TextBlock& block, const TextStyle& style, const Rect& area, float offsetX = 0);

    // The solid white texture and where in it to sample.
    static constexpr float MaxGlyphPixels = 400;
    const TexturePtr& SolidTexture() const { return solid; }
    Vec2 SolidUv() const { return solidUv; }
    DrawStream& Out() { return out; }

private:
    SpriteVertex Vertex(Vec2 p, Vec2 uv, Color c) const;
    DrawStream& out;
    FreeTypeText* text;
    Affine2 world;
    float opacity, scale, pixel, transformScale;
    double time;
    TexturePtr solid;
    Vec2 solidUv;
};

// The background, image and border of an element.
void PaintBox(DrawContext& ctx, const Element& e);
// The shape an element with hidden overflow clips its children to: its inner rounded box, as
// non-overlapping quads in panel units.
std::vector<SpriteVertex> ClipShape(const DrawContext& ctx, const Element& e);

} // namespace Quildor::Engine::Ui
