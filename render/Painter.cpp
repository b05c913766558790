/*
 * Turns shapes into an inside test and a bounding box, and paints them into one float colour
 * buffer. The filled shapes go through the header's Fill, which samples the test and hands each
 * touched pixel to Blend; Glow works out its own opacity and calls Blend directly. Painting is
 * immediate, so later calls cover earlier ones, and chaining works because each call returns the
 * painter. Texture and Sprite convert the buffer as it stands to bytes, so they come last.
 */
#include "render/Painter.h"

#include <utility>

namespace Quildor::Arena {

// The parameters hide the members of the same name, so the buffer is sized through this->w and
// this->h, which hold the clamped values. That relies on w and h being declared before px.
Painter::Painter(int w, int h)
    : w(std::clamp(w, 1, Engine::Texture::MaxSize)), h(std::clamp(h, 1, Engine::Texture::MaxSize)),
      px(static_cast<size_t>(this->w) * static_cast<size_t>(this->h)) {}

Painter& Painter::Rect(float x0, float y0, float x1, float y1, Color c) {
    return Fill(x0, y0, x1, y1, c, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

Painter& Painter::Ellipse(float cx, float cy, float rx, float ry, Color c) {
    return Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
        // A zero radius makes the quotient infinite or NaN, which fails the test below, so such an
        // ellipse paints nothing.
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

Painter& Painter::Ring(float cx, float cy, float r0, float r1, Color c) {
    float lo = r0 * r0, hi = r1 * r1;
    return Fill(cx - r1, cy - r1, cx + r1, cy + r1, c, [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return lo <= d && d <= hi;
    });
}

Painter& Painter::Poly(Color c, std::span<const Vec2> p) {
    if (p.empty()) return *this;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Fill(x0, y0, x1, y1, c, [p](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            // The two comparisons differ only for an edge that crosses the sample's height, so a
            // level edge is passed over and the division below never has a zero divisor.
            if ((y < p[j].y) != (y < p[i].y) &&
                x < p[i].x + (y - p[i].y) * (p[j].x - p[i].x) / (p[j].y - p[i].y))
                in = !in;
        }
        return in;
    });
}

Painter& Painter::Line(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 n = (b - a).Normalized();
    if (n.x == 0 && n.y == 0) return *this;
    float hw = width / 2;
    // The direction turned a quarter left and scaled to half the width. From (0, 0) to (10, 0)
    // with width 4, o is (0, 2) and the corners are (0, 2), (10, 2), (10, -2) and (0, -2).
    Vec2 o{-n.y * hw, n.x * hw};
    const Vec2 quad[4] = {a + o, b + o, b - o, a - o};
    return Poly(c, quad);
}

Painter& Painter::Glow(float cx, float cy, float r, Color c, float power) {
    // Clamped before the cast, because converting a float beyond the range of int is undefined.
    auto trunc = [](float v) { return static_cast<int>(std::clamp(std::trunc(v), -1e8f, 1e8f)); };
    int ya = std::max(0, trunc(cy - r)), yb = std::min(h - 1, trunc(cy + r));
    int xa = std::max(0, trunc(cx - r)), xb = std::min(w - 1, trunc(cx + r));
    for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) {
            float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            // With power 2, a pixel halfway out gets a quarter of c's alpha.
            if (d < 1) Blend(x, y, c, c.a * std::pow(1 - d, power));
        }
    }
    return *this;
}

Painter& Painter::Blend(int x, int y, Color c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return *this;
    Color& p = px[Index(x, y)];
    // k is what still shows of the old pixel. Over an empty pixel k is 0 and the result is c
    // unmixed; at a = 0.5 over an opaque one, k is 0.5 and the colours average.
    float k = (1 - a) * p.a;
    float out = k + a;
    // Nothing on either side to show, and out is the divisor below.
    if (out <= 0) return *this;
    p.r = (c.r * a + p.r * k) / out;
    p.g = (c.g * a + p.g * k) / out;
    p.b = (c.b * a + p.b * k) / out;
    p.a = out;
    return *this;
}

TexturePtr Painter::Texture(FilterMode filter, WrapMode wrap) const {
    auto t = std::make_shared<Engine::Texture>(w, h, filter, wrap);
    auto& bytes = t->MutableBytes();
    for (size_t i = 0; i < px.size(); ++i) {
        bytes[i * 4 + 0] = Engine::ToByte(px[i].r);
        bytes[i * 4 + 1] = Engine::ToByte(px[i].g);
        bytes[i * 4 + 2] = Engine::ToByte(px[i].b);
        bytes[i * 4 + 3] = Engine::ToByte(px[i].a);
    }
    t->MarkChanged();
    return t;
}

SpritePtr Painter::Sprite(float pixelsPerUnit, Vec2 pivot, FilterMode filter, std::string name) const {
    return Engine::Sprite::Whole(Texture(filter, WrapMode::Clamp), pivot, pixelsPerUnit, {}, std::move(name));
}

} // namespace Quildor::Arena
