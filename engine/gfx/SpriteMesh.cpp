/*
 * Turns a renderer's sprite, size and draw mode into vertices on the CPU. Append works out
 * positions around the pivot and texture coordinates from the texel rectangle, then passes each
 * candidate quad to a QuadSink, which mirrors, transforms and tints it. Vertices are added to the
 * caller's vector, so several renderers can share one batch, and QuadIndices supplies the matching
 * triangle indices.
 */
#include "engine/gfx/SpriteMesh.h"

#include <algorithm>
#include <cmath>

namespace Quildor::Engine {
namespace {

struct QuadSink {
    const Affine2& m;
    std::vector<SpriteVertex>& out;
    float fx, fy; // -1 to mirror an axis about the pivot
    std::uint8_t r, g, b, a;
    int count = 0;

    void Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // Empty quads are dropped and not counted, so a sliced sprite without borders gives one
        // quad rather than nine.
        if (x1 <= x0 || y1 <= y0) return;
        auto put = [&](float x, float y, float u, float v) {
            // The flip comes before the transform, so it mirrors about the sprite's own pivot and
            // not the world origin. Flipping a single axis also reverses the corner winding.
            Vec2 p = m.Apply({x * fx, y * fy});
            out.push_back({p.x, p.y, u, v, r, g, b, a});
        };
        put(x0, y0, u0, v0);
        put(x1, y0, u1, v0);
        put(x1, y1, u1, v1);
        put(x0, y1, u0, v1);
        ++count;
    }
};

// Splits a length into three parts, the two ends kept at their size unless they do not fit, when
// they shrink in proportion.
void Ends(float length, float& lo, float& hi) {
    // The sum is taken once, before lo changes, so both ends shrink by the same factor: 1 and 3 in
    // a length of 2 become 0.5 and 1.5, leaving no middle.
    float sum = lo + hi;
    if (sum > length && sum > 0) {
        lo = lo * length / sum;
        hi = hi * length / sum;
    }
}

} // namespace

int SpriteMesh::Append(const SpriteRenderer& r, const Affine2& m, std::vector<SpriteVertex>& out) {
    const SpritePtr& sprite = r.GetSprite();
    if (!sprite) return 0;
    const Texture& tex = *sprite->GetTexture();
    const Rect& tr = sprite->TexelRect();
    float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    float u0 = tr.x / tw, u1 = (tr.x + tr.w) / tw, v0 = tr.y / th, v1 = (tr.y + tr.h) / th;
    QuadSink sink{m,
                  out,
                  r.FlipX ? -1.0f : 1.0f,
                  r.FlipY ? -1.0f : 1.0f,
                  ToByte(r.Tint.r),
                  ToByte(r.Tint.g),
                  ToByte(r.Tint.b),
                  ToByte(r.Tint.a)};
    Vec2 pivot = sprite->Pivot();

    if (r.Mode == DrawMode::Simple) {
        Rect b = sprite->Bounds();
        sink.Add(b.x, b.y, b.x + b.w, b.y + b.h, u0, v0, u1, v1);
        return sink.count;
    }

    Vec2 size = r.GetSize();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;

    if (r.Mode == DrawMode::Sliced) {
        const Border& bd = sprite->Borders();
        float ppu = sprite->PixelsPerUnit();
        float l = bd.left / ppu, rt = bd.right / ppu, bt = bd.bottom / ppu, tp = bd.top / ppu;
        Ends(x1 - x0, l, rt);
        Ends(y1 - y0, bt, tp);
        const float xs[4] = {x0, x0 + l, x1 - rt, x1};
        const float ys[4] = {y0, y0 + bt, y1 - tp, y1};
        // Texture coordinates use the full borders even when Ends shrank the drawn ones, so a
        // corner is squeezed and not cropped.
        const float us[4] = {u0, u0 + bd.left / tw, u1 - bd.right / tw, u1};
        const float vs[4] = {v0, v0 + bd.bottom / th, v1 - bd.top / th, v1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                sink.Add(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        return sink.count;
    }

    // Tiled: whole tiles from the bottom-left corner, the last column and row cut short with their
    // texture coordinates cut in proportion.
    Vec2 tile = sprite->Size();
    // The negated comparisons also reject NaN, and they keep the divisions below away from zero.
    if (!(tile.x > 0) || !(tile.y > 0) || !(size.x > 0) || !(size.y > 0)) return 0;
    float cols = std::ceil(size.x / tile.x), rows = std::ceil(size.y / tile.y);
    // Checked while still in floats, before the casts to int. A renderer over the limit draws
    // nothing rather than part of its tiles.
    if (cols * rows > static_cast<float>(MaxTiles)) return 0;
    for (int j = 0; j < static_cast<int>(rows); ++j) {
        float ya = y0 + static_cast<float>(j) * tile.y, yb = std::min(y1, ya + tile.y);
        float vb = v0 + (v1 - v0) * ((yb - ya) / tile.y);
        for (int i = 0; i < static_cast<int>(cols); ++i) {
            float xa = x0 + static_cast<float>(i) * tile.x, xb = std::min(x1, xa + tile.x);
            // With tiles 1 wide and a size of 2.5 there are three columns; the last is 0.5 wide
            // and its ub stops halfway between u0 and u1.
            float ub = u0 + (u1 - u0) * ((xb - xa) / tile.x);
            sink.Add(xa, ya, xb, yb, u0, v0, ub, vb);
        }
    }
    return sink.count;
}

std::vector<std::uint16_t> SpriteMesh::QuadIndices(size_t quads) {
    std::vector<std::uint16_t> indices(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        // Quad 16383 starts at vertex 65532 and ends at 65535, the last 16-bit value; the next
        // base would wrap to 0.
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {
            base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
            base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    return indices;
}

} // namespace Quildor::Engine
