/*
 * Builds the small stock sprites in code. Most functions chain Painter calls from back to front,
 * in pixels with y upward, and finish with Sprite, which sets the scale, pivot and name. Square
 * and Ground build their sprites without a Painter. Nothing is cached here, so each call makes a
 * new sprite.
 */
#include "render/StockArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/ArtRandom.h"
#include "render/Painter.h"

namespace Quildor::Arena {
namespace {

constexpr Color White{1, 1, 1, 1};

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

SpritePtr StockArt::Soft() {
    return Painter(128, 128)
        .Glow(64, 64, 64, White, 1.6f)
        .Sprite(64, {0.5f, 0.5f}, FilterMode::Bilinear, "soft");
}

SpritePtr StockArt::RingShape() {
    // A bright band with a fainter one against its inner side. At 128 pixels per unit the picture
    // is 2 units across and the outer radius is 126 / 128, just under 1 unit.
    return Painter(256, 256)
        .Ring(128, 128, 108, 126, WithAlpha(White, 0.9f))
        .Ring(128, 128, 96, 108, WithAlpha(White, 0.35f))
        .Sprite(128, {0.5f, 0.5f}, FilterMode::Bilinear, "ring");
}

SpritePtr StockArt::Spark() {
    // The faint body spans x 1 to 63 and the bright core 14 to 58, so the core sits towards the
    // right end.
    return Painter(64, 16)
        .Ellipse(32, 8, 31, 4, WithAlpha(White, 0.5f))
        .Ellipse(36, 8, 22, 2.2f, White)
        .Sprite(64, {0.5f, 0.5f}, FilterMode::Bilinear, "spark");
}

SpritePtr StockArt::Shadow() {
    return Painter(64, 64)
        .Glow(32, 32, 32, {0, 0, 0, 0.55f}, 0.8f)
        .Sprite(64, {0.5f, 0.5f}, FilterMode::Bilinear, "shadow");
}

SpritePtr StockArt::Square() {
    // 4 pixels at 4 pixels per unit make exactly one unit, so a scale applied to this sprite is
    // its size.
    return std::make_shared<const Engine::Sprite>(Engine::Texture::White(), Engine::Rect{0, 0, 4, 4},
                                                  Vec2{0.5f, 0.5f}, 4.0f, Engine::Border{}, "square");
}

SpritePtr StockArt::Lantern() {
    const Color dark{0.12f, 0.08f, 0.1f, 1};
    // Each dark shape goes down before the brighter one on it: the 14 by 16 ellipse under the 12
    // by 14 one leaves a 2 pixel rim. The pivot is the top centre, where the cord ends, so the
    // lantern hangs from its position.
    return Painter(48, 64)
        .Glow(24, 30, 24, {1, 0.7f, 0.3f, 0.5f}, 2)
        .Rect(23, 44, 25, 64, dark)
        .Ellipse(24, 30, 14, 16, dark)
        .Ellipse(24, 30, 12, 14, {0.9f, 0.2f, 0.16f, 1})
        .Ellipse(22, 33, 5, 8, {1, 0.78f, 0.42f, 1})
        .Rect(16, 14, 32, 18, dark)
        .Rect(16, 42, 32, 46, dark)
        .Sprite(64, {0.5f, 1}, FilterMode::Bilinear, "lantern");
}

SpritePtr StockArt::Crown(Color fill, Color edge) {
    const Vec2 outline[7] = {{6, 6}, {58, 6}, {60, 38}, {46, 22}, {32, 42}, {18, 22}, {4, 38}};
    Vec2 grown[7];
    // The edge is the outline scaled by 1.1 about the canvas centre (32, 24) and painted first:
    // (4, 38) becomes (1.2, 39.4).
    for (int i = 0; i < 7; ++i) grown[i] = {32 + (outline[i].x - 32) * 1.1f, 24 + (outline[i].y - 24) * 1.1f};
    Painter p(64, 48);
    p.Poly(edge, grown).Poly(fill, outline).Rect(6, 6, 58, 12, edge);
    p.Circle(4, 38, 4, edge).Circle(32, 42, 4, edge).Circle(60, 38, 4, edge);
    return p.Sprite(64, {0.5f, 0.5f}, FilterMode::Bilinear, "crown");
}

SpritePtr StockArt::Water() {
    Painter p(64, 128);
    for (int y = 0; y < 128; ++y) {
        // s is 0 at the first and last rows and 1 midway, so both ends have the same colour and
        // stacked tiles meet without a step. The clamp removes a tiny negative sine that rounding
        // can give at the last row.
        float s =
            std::clamp(std::sin(static_cast<float>(y) / 127.0f * std::numbers::pi_v<float>), 0.0f, 1.0f);
        float fy = static_cast<float>(y);
        p.Rect(0, fy, 64, fy + 1, {0.1f + s * 0.06f, 0.25f + s * 0.15f, 0.42f + s * 0.16f, 1});
    }
    ArtRandom rng(5);
    const Color ripple{0.55f, 0.8f, 0.95f, 0.45f};
    for (int i = 0; i < 10; ++i) {
        float cx = rng.Next() * 64;
        // For a draw from 0 to 1, cy lies between 14 and 114, so no ripple reaches the top or
        // bottom edge and only the sides need copies. A ripple at cx = 60 runs to 69, and its copy
        // at -4 fills 0 to 5.
        float cy = rng.Next() * 100 + 14;
        p.Ellipse(cx, cy, 9, 1.6f, ripple);
        // Ripples crossing a side edge come back on the other side, so the tile wraps sideways.
        if (cx > 55) p.Ellipse(cx - 64, cy, 9, 1.6f, ripple);
        if (cx < 9) p.Ellipse(cx + 64, cy, 9, 1.6f, ripple);
    }
    return p.Sprite(64, {0, 0}, FilterMode::Bilinear, "water");
}

SpritePtr StockArt::Planks() {
    const Color seam{0.3f, 0.19f, 0.11f, 1}, grain{0.47f, 0.31f, 0.18f, 1};
    return Painter(32, 32)
        .Rect(0, 0, 32, 32, {0.55f, 0.37f, 0.22f, 1})
        .Rect(0, 0, 32, 3, seam)
        .Rect(0, 16, 32, 18, seam)
        .Rect(0, 26, 12, 27, grain)
        .Rect(18, 9, 30, 10, grain)
        .Sprite(32, {0, 0}, FilterMode::Bilinear, "planks");
}

SpritePtr StockArt::Ground() {
    auto t = std::make_shared<Engine::Texture>(2, 2, FilterMode::Point, WrapMode::Repeat);
    const Color light{0.357f, 0.29f, 0.235f, 1}, dark{0.333f, 0.271f, 0.22f, 1};
    // Equal colours on the diagonals make a checkerboard under Repeat. At 1 pixel per unit each
    // square is one unit, and Point keeps its edges hard.
    t->SetPixel(0, 0, light);
    t->SetPixel(1, 1, light);
    t->SetPixel(1, 0, dark);
    t->SetPixel(0, 1, dark);
    return Engine::Sprite::Whole(t, {0, 0}, 1, {}, "ground");
}

SpritePtr StockArt::Zz() {
    const Color c{0.85f, 0.9f, 1, 1};
    Painter p(48, 48);
    // Draws a Z in a square of side s whose lower left corner is (x, y): top bar, bottom bar, then
    // the diagonal from upper right to lower left.
    auto letter = [&](float x, float y, float s) {
        p.Rect(x, y + 0.8f * s, x + s, y + s, c);
        p.Rect(x, y, x + s, y + 0.2f * s, c);
        p.Line({x + 0.9f * s, y + 0.85f * s}, {x + 0.1f * s, y + 0.15f * s}, 0.2f * s, c);
    };
    letter(4, 4, 18);
    letter(26, 24, 14);
    return p.Sprite(48, {0.5f, 0}, FilterMode::Bilinear, "zz");
}

} // namespace Quildor::Arena
