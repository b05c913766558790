/*
 * Turns shapes given in an element's own coordinates into textured quads in a DrawStream. Vertex
 * applies the world transform and the opacity on the way, and larger polygons are split into quads
 * first. Plain colours are textured too, with one fixed solid texel, so fills and pictures take
 * the same path. Text places glyph pictures rasterised for the size on screen and sends them
 * through Textured.
 */
#include "engine/ui/DrawContext.h"

#include <cmath>

#include "engine/ui/FreeTypeText.h"

namespace Quildor::Engine::Ui {

DrawContext::DrawContext(DrawStream& out, FreeTypeText* text, const Affine2& world, float opacity,
                         float scale, double time)
    : out(out), text(text), world(world), opacity(opacity), scale(scale), time(time) {
    // The root of the determinant is the mean scale of the transform: doubling both axes gives 4
    // and so 2. A mirrored transform has a negative determinant, hence the absolute value.
    transformScale = std::sqrt(std::abs(world.Determinant()));
    // The floor keeps the division below finite when an element is scaled to nothing. At scale 2
    // and transform scale 2, a device pixel is 0.25 units.
    float s = transformScale > 1e-6f ? transformScale : 1e-6f;
    pixel = 1.0f / (scale * s);
    if (text) {
        // With text present the solid texel comes from the text's own page, otherwise from the
        // middle of the white texture.
        solid = text->SolidPage();
        solidUv = text->SolidUv();
    } else {
        solid = Texture::White();
        solidUv = {0.5f, 0.5f};
    }
}

SpriteVertex DrawContext::Vertex(Vec2 p, Vec2 uv, Color c) const {
    Vec2 w = world.Apply(p);
    // Opacity touches the alpha alone; the colour channels are not multiplied by it.
    return {w.x, w.y, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * opacity)};
}

void DrawContext::Solid(const Vec2 (&p)[4], const Color (&c)[4]) {
    SpriteVertex* v = out.AddQuads(solid, 1);
    for (int i = 0; i < 4; ++i) v[i] = Vertex(p[i], solidUv, c[i]);
}

void DrawContext::SolidRect(const Rect& r, Color c) {
    Solid({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, c);
}

void DrawContext::Textured(const TexturePtr& texture, const Vec2 (&p)[4], const Vec2 (&uv)[4], Color c) {
    SpriteVertex* v = out.AddQuads(texture, 1);
    for (int i = 0; i < 4; ++i) v[i] = Vertex(p[i], uv[i], c);
}

void DrawContext::Polygon(const std::vector<Vec2>& pts, Color c) {
    std::vector<Vec2> uv(pts.size(), solidUv);
    Polygon(solid, pts, uv, c);
}

// Expects a convex outline, since it is filled as a fan, and one texture coordinate for each
// point.
void DrawContext::Polygon(const TexturePtr& texture, const std::vector<Vec2>& pts,
                          const std::vector<Vec2>& uv, Color c) {
    size_t n = pts.size();
    if (n < 3) return;
    if (n == 4) {
        SpriteVertex* v = out.AddQuads(texture, 1);
        for (size_t i = 0; i < 4; ++i) v[i] = Vertex(pts[i], uv[i], c);
        return;
    }
    // A fan from the first point: triangles (0, i, i + 1) paired into quads (0, i, i + 1, i + 2).
    size_t tris = n - 2;
    size_t quads = (tris + 1) / 2;
    SpriteVertex* v = out.AddQuads(texture, quads);
    for (size_t q = 0; q < quads; ++q) {
        size_t i = 1 + 2 * q;
        // With five points there are three triangles in two quads, and the second is (0, 3, 4, 4):
        // the repeated last point fills it up with an empty triangle.
        size_t k = std::min(i + 2, n - 1);
        v[4 * q] = Vertex(pts[0], uv[0], c);
        v[4 * q + 1] = Vertex(pts[i], uv[i], c);
        v[4 * q + 2] = Vertex(pts[i + 1], uv[i + 1], c);
        v[4 * q + 3] = Vertex(pts[k], uv[k], c);
    }
}

void DrawContext::Parts(const std::vector<Element::MeshPart>& parts) {
    for (const auto& part : parts) {
        const TexturePtr& tex = part.texture ? part.texture : solid;
        // Vertices beyond a multiple of four are left out: ten make two quads.
        size_t quads = part.vertices.size() / 4;
        if (quads == 0) continue;
        SpriteVertex* v = out.AddQuads(tex, quads);
        for (size_t i = 0; i < quads * 4; ++i) {
            const SpriteVertex& s = part.vertices[i];
            Vec2 w = world.Apply({s.x, s.y});
            // A part without a texture is drawn with the solid page, so its own coordinates are
            // replaced by the solid texel's.
            Vec2 uv = part.texture ? Vec2{s.u, s.v} : solidUv;
            v[i] = {w.x, w.y, uv.x, uv.y, s.r, s.g, s.b, ToByte(FromByte(s.a) * opacity)};
        }
    }
}

void DrawContext::Text(const TextBlock& block, const TextStyle& style, const Rect& area, float offsetX) {
    if (!text || block.Glyphs.empty() || style.FontSize <= 0) return;
    int anchor = static_cast<int>(style.Anchor);
    // The anchor's number is read as a three by three grid, row by row: 5 gives column 2 and row
    // 1, so right aligned and vertically centred.
    float hAlign = static_cast<float>(anchor % 3) / 2.0f, vAlign = static_cast<float>(anchor / 3) / 2.0f;
    float top = area.y + (area.h - block.Size.y) * vAlign;
    // Glyphs are rasterised at the size they show: the panel's scale, and for an element scaled
    // up, its scale in quarter octaves so that an animation does not make a new size every frame.
    float up = 1;
    // Rounds up, so glyphs are shrunk rather than enlarged: a scale of 3 gives 2 to the power
    // 1.75, about 3.36. Scales up to 1.1 use the plain size.
    if (transformScale > 1.1f) up = std::exp2(std::ceil(std::log2(transformScale) * 4.0f) / 4.0f);
    // Never larger than a glyph page can hold with its outline and blur: beyond that the glyph is
    // drawn enlarged.
    float px = std::min(style.FontSize * scale * up, MaxGlyphPixels);
    // Units per raster pixel, taken after the cap so that the text keeps its laid-out size. A font
    // size of 14 at 28 pixels gives 0.5.
    float unit = style.FontSize / px;
    // Snapping to device pixels is done only when the transform is a pure shift; under rotation or
    // scaling, rounding here would not land on the pixel grid.
    bool snap = world.a == 1 && world.d == 1 && world.b == 0 && world.c == 0;
    FontSpec spec = style.Spec();
    const auto& pages = text->Pages();

    // Draws all glyphs once in one colour, so every layer lies completely above the one before and
    // no outline covers a neighbour's fill.
    auto layer = [&](FreeTypeText::Layer kind, float outlinePx, float blurPx, Vec2 shift, Color c) {
        if (c.a <= 0) return;
        for (const LaidGlyph& g : block.Glyphs) {
            const TextLine& line = block.Lines[static_cast<size_t>(g.Line)];
            const auto& img = text->Glyph(spec, g.Char, px, kind, outlinePx, blurPx);
            if (img.Page < 0) continue;
            // Each line is aligned by its own width, and the glyph's offsets are converted from
            // raster pixels to units.
            float x0 = area.x + (area.w - line.Width) * hAlign + g.X - offsetX + img.Left * unit + shift.x;
            float y0 = top + line.Baseline - img.Top * unit + shift.y;
            if (snap) {
                // Rounds in device pixels and converts back: at scale 2 with a shift of 10, an x
                // of 0.3 becomes 20.6, then 21, and returns as 0.5.
                x0 = (std::round((world.tx + x0) * scale) / scale) - world.tx;
                y0 = (std::round((world.ty + y0) * scale) / scale) - world.ty;
            }
            float x1 = x0 + img.Width * unit, y1 = y0 + img.Height * unit;
            Textured(pages[static_cast<size_t>(img.Page)], {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
                     {{img.U0, img.V0}, {img.U1, img.V0}, {img.U1, img.V1}, {img.U0, img.V1}}, c);
        }
    };
    float outlinePx = style.OutlineWidth / unit;
    const TextShadow& sh = style.Shadow;
    bool outline = style.OutlineWidth > 0 && style.OutlineColor.a > 0;
    // Outlined text casts the shadow of its outline, so the shadow is as wide as what is seen.
    if (sh.Color.a > 0)
        layer(outline ? FreeTypeText::Layer::Outline : FreeTypeText::Layer::Fill, outlinePx,
              sh.Blur * scale * up, sh.Offset, sh.Color);
    if (outline) layer(FreeTypeText::Layer::Outline, outlinePx, 0, {}, style.OutlineColor);
    layer(FreeTypeText::Layer::Fill, 0, 0, {}, style.Color);
    for (const Underline& u : block.Underlines) {
        const TextLine& line = block.Lines[static_cast<size_t>(u.Line)];
        float x = area.x + (area.w - line.Width) * hAlign - offsetX;
        float y = top + line.Baseline + block.Metrics.UnderlineOffset;
        // A thin underline is raised to one device pixel so that it does not fade out at small
        // sizes.
        float h = std::max(block.Metrics.UnderlineThickness, pixel);
        SolidRect({x + u.X0, y, u.X1 - u.X0, h}, style.Color);
    }
}

} // namespace Quildor::Engine::Ui
