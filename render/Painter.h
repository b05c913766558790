#pragma once
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"

namespace Quildor::Arena {

using Engine::Color;
using Engine::FilterMode;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;
using Engine::WrapMode;

// A small CPU rasteriser for the pictures made in code: shapes filled with 4 by 4 supersampled
// coverage and composited source-over on straight (not premultiplied) float colour. Pixel (x, y)
// covers the square (x, y)..(x + 1, y + 1); row 0 is the bottom row of the finished texture, so
// shapes are given with y growing upward.
class Painter {
public:
    Painter(int w, int h);

    int W() const { return w; }
    int H() const { return h; }
    Color Pixel(int x, int y) const { return px[Index(x, y)]; }

    Painter& Rect(float x0, float y0, float x1, float y1, Color c);
    Painter& Ellipse(float cx, float cy, float rx, float ry, Color c);
    Painter& Circle(float cx, float cy, float r, Color c) { return Ellipse(cx, cy, r, r, c); }
    Painter& Ring(float cx, float cy, float r0, float r1, Color c);
    // The inside of the closed polygon by the even-odd rule.
    Painter& Poly(Color c, std::span<const Vec2> p);
    Painter& Poly(Color c, std::initializer_list<Vec2> p) {
        return Poly(c, std::span<const Vec2>(p.begin(), p.size()));
    }
    // A thick segment with square ends that stop at a and b.
    Painter& Line(Vec2 a, Vec2 b, float width, Color c);
    // A radial fall-off, not supersampled.
    Painter& Glow(float cx, float cy, float r, Color c, float power = 2);

    // The supersampling filler: the box grown by a pixel and clipped to the buffer, 16 samples a
    // pixel, blended at c's alpha times the covered fraction.
    template <typename Inside>
    Painter& Fill(float x0, float y0, float x1, float y1, Color c, Inside inside) {
        int ya = std::max(0, FloorInt(y0) - 1), yb = std::min(h - 1, CeilInt(y1) + 1);
        int xa = std::max(0, FloorInt(x0) - 1), xb = std::min(w - 1, CeilInt(x1) + 1);
        for (int y = ya; y <= yb; ++y) {
            for (int x = xa; x <= xb; ++x) {
                int n = 0;
                for (int k = 0; k < 4; ++k) {
                    float sy = static_cast<float>(y) + (static_cast<float>(k) + 0.5f) * 0.25f;
                    for (int i = 0; i < 4; ++i) {
                        float sx = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) * 0.25f;
                        if (inside(sx, sy)) ++n;
                    }
                }
                if (n > 0) Blend(x, y, c, c.a * static_cast<float>(n) * 0.0625f);
            }
        }
        return *this;
    }

    // Composites c at opacity a onto one pixel (c's own alpha is not used; callers fold it in).
    Painter& Blend(int x, int y, Color c, float a);

    // A new texture of the current pixels (each call makes a new one).
    TexturePtr Texture(FilterMode filter = FilterMode::Bilinear, WrapMode wrap = WrapMode::Clamp) const;
    // A sprite over the whole of a new texture with clamp wrap.
    SpritePtr Sprite(float pixelsPerUnit, Vec2 pivot, FilterMode filter = FilterMode::Bilinear,
                     std::string name = {}) const;

private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w);
    }
    // Pixel bounds of a shape, held to a range that cannot overflow an int.
    static int FloorInt(float v) { return static_cast<int>(std::clamp(std::floor(v), -1e8f, 1e8f)); }
    static int CeilInt(float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e8f, 1e8f)); }

    int w;
    int h;
    std::vector<Color> px;
};

} // namespace Quildor::Arena
