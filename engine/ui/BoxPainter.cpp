// The box of an element: background colour and picture, border, the smoothed outer edge, and the
// shape its clip uses.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/DrawContext.h"

namespace Quildor::Engine::Ui {
namespace {

// The values index the four-entry colour and width arrays in PaintBox, so their order here and
// there must stay the same.
enum Side : std::uint8_t { Left, Top, Right, Bottom };

// Each radius has its own x and y because an inner corner turns elliptical when the two borders
// meeting there differ in width.
struct Radii {
    Vec2 tl, tr, br, bl;
};

// Corner radii shrunk together so that neighbouring corners never overlap.
Radii Fit(const Corners& c, float w, float h) {
    // One factor serves all four corners, so their proportions survive. With w = 100 and two top
    // radii of 80, k becomes 100 / 160 = 0.625 and both shrink to 50. A sum is a divisor only
    // after it has exceeded the side.
    float k = 1;
    float top = c.TopLeft + c.TopRight, bottom = c.BottomLeft + c.BottomRight;
    float left = c.TopLeft + c.BottomLeft, right = c.TopRight + c.BottomRight;
    if (top > w) k = std::min(k, w / top);
    if (bottom > w) k = std::min(k, w / bottom);
    if (left > h) k = std::min(k, h / left);
    if (right > h) k = std::min(k, h / right);
    auto v = [&](float r) { return Vec2{std::max(0.0f, r * k), std::max(0.0f, r * k)}; };
    return {v(c.TopLeft), v(c.TopRight), v(c.BottomRight), v(c.BottomLeft)};
}

// Picks the number of straight pieces for a quarter circle from its larger radius in device
// pixels. A radius of 10 pixels gives ceil(6) = 6, one of 40 is held at 24, and 0.01 or less
// counts as a sharp corner.
int Segments(Vec2 r, float pixel) {
    float px = std::max(r.x, r.y) / pixel;
    if (px <= 0.01f) return 0;
    return std::clamp(static_cast<int>(std::ceil(px * 0.6f)), 2, 24);
}

// The rectangle's outline clockwise on screen from the top-left corner's left end, with each
// point's outgoing segment's side. Corners use the segment counts given (0: a sharp corner).
void Contour(const Rect& r, const Radii& rad, const int (&segs)[4], std::vector<Vec2>& pts,
             std::vector<std::uint8_t>* sides) {
    pts.clear();
    if (sides) sides->clear();
    const float pi = std::numbers::pi_v<float>;
    struct C {
        Vec2 centre, radius;
        float from;
        Side before, after;
    };
    // With y pointing down, the angle pi looks left and 1.5 pi looks up, so growing angles run
    // clockwise on screen. Each corner starts where the straight edge before it ends.
    const C corners[4] = {
        {{r.x + rad.tl.x, r.y + rad.tl.y}, rad.tl, pi, Left, Top},
        {{r.x + r.w - rad.tr.x, r.y + rad.tr.y}, rad.tr, 1.5f * pi, Top, Right},
        {{r.x + r.w - rad.br.x, r.y + r.h - rad.br.y}, rad.br, 0, Right, Bottom},
        {{r.x + rad.bl.x, r.y + r.h - rad.bl.y}, rad.bl, 0.5f * pi, Bottom, Left},
    };
    for (int k = 0; k < 4; ++k) {
        const C& c = corners[k];
        int n = segs[k];
        // A corner gives n + 1 points, even when its radius is zero. Two contours made with the
        // same counts therefore match point for point, which the border quads rely on.
        for (int j = 0; j <= n; ++j) {
            float a = c.from + (n ? 0.5f * pi * static_cast<float>(j) / static_cast<float>(n) : 0);
            pts.push_back({c.centre.x + c.radius.x * std::cos(a), c.centre.y + c.radius.y * std::sin(a)});
            // The colour changes at the middle of the arc: with n = 4, points 0 and 1 belong to
            // the side before, 2 and 3 to the side after. The last point starts the straight edge,
            // so it takes the side after as well.
            if (sides) sides->push_back(j == n ? c.after : (2 * j < n ? c.before : c.after));
        }
    }
}

// Offsets per point that push each edge out by one unit (a mitre), skipping repeated points.
std::vector<Vec2> Outward(const std::vector<Vec2>& p) {
    size_t n = p.size();
    std::vector<Vec2> normals(n), out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = p[(i + 1) % n] - p[i];
        // For a clockwise outline with y down this turns the direction to the outside: a top edge
        // going (1, 0) gets the normal (0, -1), which is up.
        normals[i] = Vec2{d.y, -d.x}.Normalized();
    }
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = normals[(i + n - 1) % n], b = normals[i];
        // A zero normal borrows its neighbour's. If both are zero, the loops search further back
        // and further ahead for the nearest real edge, and the bound n stops them when the whole
        // outline is one point.
        if (a == Vec2{}) a = b;
        if (b == Vec2{}) b = a;
        for (size_t k = 2; k < n && a == Vec2{}; ++k) a = normals[(i + n - k) % n];
        for (size_t k = 1; k < n && b == Vec2{}; ++k) b = normals[(i + k) % n];
        float dot = a.x * b.x + a.y * b.y;
        // Dividing by 1 + dot keeps the distance to both edges at one: normals (-1, 0) and (0, -1)
        // give (-1, -1). Near a full reversal the divisor approaches zero and the spike would grow
        // without limit, so one normal is used instead.
        out[i] = dot > -0.9f ? (a + b) / (1 + dot) : a;
    }
    return out;
}

// Keeps the colour and drops only the alpha, so a blend towards it fades without drifting to
// another hue.
Color Transparent(Color c) {
    return {c.r, c.g, c.b, 0};
}

// A soft edge one device pixel wide outside a closed outline, in the colour of each segment.
void Fringe(DrawContext& ctx, const std::vector<Vec2>& p, const std::vector<Color>& colors) {
    std::vector<Vec2> o = Outward(p);
    float f = ctx.Pixel();
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        if (colors[i].a <= 0 || p[i] == p[j]) continue;
        ctx.Solid({p[i], p[j], p[j] + o[j] * f, p[i] + o[i] * f},
                  {colors[i], colors[i], Transparent(colors[i]), Transparent(colors[i])});
    }
}

// Sutherland-Hodgman clipping of a convex polygon by a rectangle.
std::vector<Vec2> ClipToRect(std::vector<Vec2> poly, const Rect& r) {
    // Keeps the part of the polygon on one side of a line. Each pass works on the result of the
    // one before, and a crossing point is added wherever an edge changes sides.
    auto clip = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called only for edges whose ends lie on different sides of the line, so the divisor is not
    // zero. From (0, 0) to (10, 20) at x = 5 it gives (5, 10).
    auto atX = [](Vec2 a, Vec2 b, float x) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Vec2 a, Vec2 b, float y) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    float x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
    clip([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x0); });
    if (!poly.empty()) clip([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x1); });
    if (!poly.empty()) clip([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y0); });
    if (!poly.empty()) clip([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y1); });
    return poly;
}

// Both outlines have the same number of points, and inner[i] lies across the border from outer[i].
// The entry sides[i] names the side of the segment from outer[i] to the next point.
struct Shapes {
    std::vector<Vec2> outer, inner;
    std::vector<std::uint8_t> sides;
    bool rounded = false;
};

// Builds both edges of the border in the element's own coordinates, with the box's top left at the
// origin.
Shapes Outline(const Element& e, float pixel) {
    const Style& s = e.Style();
    Rect box{0, 0, e.Layout().w, e.Layout().h};
    const SideWidths& b = s.BorderWidth;
    Shapes sh;
    sh.rounded = s.BorderRadius.Any();
    Radii outer = Fit(s.BorderRadius, box.w, box.h);
    int segs[4] = {Segments(outer.tl, pixel), Segments(outer.tr, pixel), Segments(outer.br, pixel),
                   Segments(outer.bl, pixel)};
    Contour(box, outer, segs, sh.outer, &sh.sides);
    Rect in = e.PaddingRect();
    // An inner radius is the outer one less the border width in that direction: radius 10 with a
    // left border of 4 and a top border of 2 gives (6, 8). Where the border is wider than the
    // radius the inner corner is sharp, and its points coincide.
    Radii inner{{std::max(0.0f, outer.tl.x - b.Left), std::max(0.0f, outer.tl.y - b.Top)},
                {std::max(0.0f, outer.tr.x - b.Right), std::max(0.0f, outer.tr.y - b.Top)},
                {std::max(0.0f, outer.br.x - b.Right), std::max(0.0f, outer.br.y - b.Bottom)},
                {std::max(0.0f, outer.bl.x - b.Left), std::max(0.0f, outer.bl.y - b.Bottom)}};
    // Uses the outer corners' segment counts, not ones computed from the smaller inner radii,
    // because the two outlines must stay paired.
    Contour(in, inner, segs, sh.inner, nullptr);
    return sh;
}

// Deduplicated copy of an outline (a pill's straight edges may have no length).
std::vector<Vec2> Unique(const std::vector<Vec2>& p) {
    // Compares with the last point kept, then trims the end where it meets the start again. An
    // outline that has collapsed can end up with fewer than three points, so callers check the
    // size before filling.
    std::vector<Vec2> out;
    for (const Vec2& q : p)
        if (out.empty() || std::abs(out.back().x - q.x) > 1e-4f || std::abs(out.back().y - q.y) > 1e-4f)
            out.push_back(q);
    while (out.size() > 1 && std::abs(out.back().x - out[0].x) < 1e-4f &&
           std::abs(out.back().y - out[0].y) < 1e-4f)
        out.pop_back();
    return out;
}

// Draws the sprite as a grid of three by three cells: corners keep their scaled size, while edges
// and middle stretch to fill the rest. Slice widths set in the style replace the sprite's own
// borders one by one.
void NineSlice(DrawContext& ctx, const Element& e, const Sprite& sprite, const Rect& area, Color tint) {
    const Style& s = e.Style();
    const Border& own = sprite.Borders();
    float sl = s.SliceLeft.value_or(own.left), sr = s.SliceRight.value_or(own.right);
    float st = s.SliceTop.value_or(own.top), sb = s.SliceBottom.value_or(own.bottom);
    const Rect& tr = sprite.TexelRect();
    const TexturePtr& tex = sprite.GetTexture();
    float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    // Borders in units, shrunk when the box is smaller than they are.
    float l = sl * s.SliceScale, r = sr * s.SliceScale, t = st * s.SliceScale, b = sb * s.SliceScale;
    // Only the drawn widths shrink, not the texel widths sl and sr, so whole corners are still
    // shown, squeezed. Borders of 30 and 30 in a box 40 wide become 20 and 20, and the middle
    // column vanishes.
    if (l + r > area.w && l + r > 0) {
        float k = area.w / (l + r);
        l *= k, r *= k;
    }
    if (t + b > area.h && t + b > 0) {
        float k = area.h / (t + b);
        t *= k, b *= k;
    }
    float xs[4] = {area.x, area.x + l, area.x + area.w - r, area.x + area.w};
    float ys[4] = {area.y, area.y + t, area.y + area.h - b, area.y + area.h};
    float us[4] = {tr.x / tw, (tr.x + sl) / tw, (tr.x + tr.w - sr) / tw, (tr.x + tr.w) / tw};
    // v counts up from the texture's bottom row; y counts down from the box's top.
    float vs[4] = {(tr.y + tr.h) / th, (tr.y + tr.h - st) / th, (tr.y + sb) / th, tr.y / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips columns and rows without extent, such as those of a side that has no border.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            ctx.Textured(
                tex, {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}},
                {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}}, tint);
        }
}

// Draws the background picture inside the padding rectangle. The given shape is used only when
// rounded is true; otherwise a plain rectangle is enough.
void Picture(DrawContext& ctx, const Element& e, const std::vector<Vec2>& shape, bool rounded) {
    const Style& s = e.Style();
    const Image& img = s.BackgroundImage;
    const TexturePtr& tex = img.GetTexture();
    if (!tex || s.ImageTint.a <= 0) return;
    Rect area = e.PaddingRect();
    if (area.w <= 0 || area.h <= 0) return;
    Rect texel = img.Sprite ? img.Sprite->TexelRect()
                            : Rect{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    if (texel.w <= 0 || texel.h <= 0) return;
    if (img.Sprite) {
        const Border& own = img.Sprite->Borders();
        bool sliced = s.SliceLeft.value_or(own.left) > 0 || s.SliceRight.value_or(own.right) > 0 ||
                      s.SliceTop.value_or(own.top) > 0 || s.SliceBottom.value_or(own.bottom) > 0;
        // A sliced sprite fills the whole padding rectangle, so the scale mode, the alignment and
        // the shape play no part in it.
        if (sliced) return NineSlice(ctx, e, *img.Sprite, area, s.ImageTint);
    }
    Rect ir = area;
    if (s.BackgroundScale != ImageScale::Stretch) {
        // Cover takes the larger ratio and the remaining mode the smaller. For a 200 by 100 area
        // and a 100 by 100 picture, cover gives k = 2 and a 200 by 200 picture reaching 50 above
        // and below; the other gives k = 1 with 50 free on each side.
        float k = s.BackgroundScale == ImageScale::Cover ? std::max(area.w / texel.w, area.h / texel.h)
                                                         : std::min(area.w / texel.w, area.h / texel.h);
        float w = texel.w * k, h = texel.h * k;
        ir = {area.x + (area.w - w) / 2,
              s.BackgroundAlign == ImageAlign::Top ? area.y : area.y + (area.h - h) / 2, w, h};
    }
    float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    auto uvOf = [&](Vec2 p) {
        float fx = (p.x - ir.x) / ir.w, fy = (p.y - ir.y) / ir.h;
        // The vertical share is flipped because texture rows count upwards while y counts down.
        return Vec2{(texel.x + fx * texel.w) / tw, (texel.y + (1 - fy) * texel.h) / th};
    };
    std::vector<Vec2> poly;
    if (rounded) {
        // Clipping the shape by the picture's rectangle handles both cases: a larger picture is
        // cut by the shape, and a smaller one leaves the rest of the box bare.
        poly = ClipToRect(shape, ir);
    } else {
        float x0 = std::max(area.x, ir.x), y0 = std::max(area.y, ir.y);
        float x1 = std::min(area.x + area.w, ir.x + ir.w), y1 = std::min(area.y + area.h, ir.y + ir.h);
        if (x1 <= x0 || y1 <= y0) return;
        poly = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
    if (poly.size() < 3) return;
    std::vector<Vec2> uv;
    uv.reserve(poly.size());
    for (const Vec2& p : poly) uv.push_back(uvOf(p));
    ctx.Polygon(tex, poly, uv, s.ImageTint);
}

} // namespace

// Paints from back to front: background, picture, border, then the border's soft edge. The order
// matters because later quads cover earlier ones.
void PaintBox(DrawContext& ctx, const Element& e) {
    const Style& s = e.Style();
    float w = e.Layout().w, h = e.Layout().h;
    if (w <= 0 || h <= 0) return;
    const SideWidths& b = s.BorderWidth;
    const SideColors& bc = s.BorderColor;
    // A side counts as visible only with both a width and some alpha, but a transparent border
    // still has width and moves the fill inwards through inset below.
    bool border = (b.Left > 0 && bc.Left.a > 0) || (b.Top > 0 && bc.Top.a > 0) ||
                  (b.Right > 0 && bc.Right.a > 0) || (b.Bottom > 0 && bc.Bottom.a > 0);
    bool image = !s.BackgroundImage.Empty();
    if (s.BackgroundColor.a <= 0 && !border && !image) return;

    Shapes sh = Outline(e, ctx.Pixel());
    bool inset = b.Left > 0 || b.Top > 0 || b.Right > 0 || b.Bottom > 0;
    const std::vector<Vec2>& fill = inset ? sh.inner : sh.outer;
    std::vector<Vec2> fillShape = Unique(fill);
    if (s.BackgroundColor.a > 0 && fillShape.size() >= 3) {
        ctx.Polygon(fillShape, s.BackgroundColor);
        // With a visible border the outer edge belongs to the border, which gets its own fringe
        // further down. Sharp boxes get none.
        if (!border && sh.rounded)
            Fringe(ctx, fillShape, std::vector<Color>(fillShape.size(), s.BackgroundColor));
    }
    if (image) Picture(ctx, e, fillShape, sh.rounded);
    if (border) {
        const Color colors[4] = {bc.Left, bc.Top, bc.Right, bc.Bottom};
        const float widths[4] = {b.Left, b.Top, b.Right, b.Bottom};
        size_t n = sh.outer.size();
        std::vector<Color> edge(n);
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            std::uint8_t side = sh.sides[i];
            // A side without width gets a clear colour, so both this loop and Fringe pass over it.
            edge[i] = widths[side] > 0 ? colors[side] : Color::Clear();
            if (edge[i].a <= 0) continue;
            ctx.Solid({sh.outer[i], sh.outer[j], sh.inner[j], sh.inner[i]}, edge[i]);
        }
        if (sh.rounded) {
            // The soft edge follows the outer outline without repeated points.
            std::vector<Vec2> p;
            std::vector<Color> c;
            for (size_t i = 0; i < n; ++i) {
                if (!p.empty() && sh.outer[i] == p.back()) {
                    // Of several equal points the last one's colour counts, since only its segment
                    // has a length. The earlier ones lead nowhere.
                    c.back() = edge[i];
                    continue;
                }
                p.push_back(sh.outer[i]);
                c.push_back(edge[i]);
            }
            Fringe(ctx, p, c);
        }
    }
}

// Returns the inner outline as quads in world coordinates, opaque white on the solid texel, so the
// clip follows the same curve as a fill inside a border.
std::vector<SpriteVertex> ClipShape(const DrawContext& ctx, const Element& e) {
    Shapes sh = Outline(e, ctx.Pixel());
    std::vector<Vec2> p = Unique(sh.inner);
    std::vector<SpriteVertex> out;
    if (p.size() < 3) {
        // An empty box clips everything away: one quad of no area.
        out.resize(4, SpriteVertex{0, 0, 0, 0, 255, 255, 255, 255});
        return out;
    }
    auto vertex = [&](Vec2 q) {
        Vec2 w = ctx.World().Apply(q);
        return SpriteVertex{w.x, w.y, ctx.SolidUv().x, ctx.SolidUv().y, 255, 255, 255, 255};
    };
    size_t n = p.size();
    if (n == 4) {
        for (const Vec2& q : p) out.push_back(vertex(q));
        return out;
    }
    // Each quad holds two triangles of a fan from the first point. With five points the quads are
    // (0, 1, 2, 3) and (0, 3, 4, 4), the repeated point making the spare triangle empty.
    for (size_t i = 1; i + 1 < n; i += 2) {
        size_t k = std::min(i + 2, n - 1);
        out.push_back(vertex(p[0]));
        out.push_back(vertex(p[i]));
        out.push_back(vertex(p[i + 1]));
        out.push_back(vertex(p[k]));
    }
    return out;
}

} // namespace Quildor::Engine::Ui
