#include "render/Painter.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Quildor::Arena {
namespace {

constexpr Color White{1, 1, 1, 1};
constexpr Color Red{1, 0, 0, 1};

// Alpha of every pixel, bottom row first, for comparing whole pictures.
std::vector<float> Alphas(const Painter& p) {
    std::vector<float> a;
    for (int y = 0; y < p.H(); ++y)
        for (int x = 0; x < p.W(); ++x) a.push_back(p.Pixel(x, y).a);
    return a;
}

TEST(Painter, RectOnPixelEdgesIsExactAndHalfPixelsHalfCovered) {
    Painter p(8, 8);
    p.Rect(2, 3, 5, 6, Red);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool in = x >= 2 && x < 5 && y >= 3 && y < 6;
            EXPECT_EQ(p.Pixel(x, y).a, in ? 1.0f : 0.0f) << x << "," << y;
        }

    Painter h(4, 2);
    h.Rect(0.5f, 0, 1.5f, 2, {0, 0, 1, 0.8f});
    EXPECT_FLOAT_EQ(h.Pixel(0, 0).a, 0.4f); // half of the colour's alpha
    EXPECT_FLOAT_EQ(h.Pixel(1, 1).a, 0.4f);
    EXPECT_EQ(h.Pixel(1, 1).b, 1.0f);
    EXPECT_EQ(h.Pixel(2, 0).a, 0.0f);
}

TEST(Painter, BlendIsStraightAlphaSourceOver) {
    Painter p(2, 1);
    p.Blend(0, 0, White, 0.5f);
    EXPECT_EQ(p.Pixel(0, 0), (Color{1, 1, 1, 0.5f}));
    p.Blend(0, 0, White, 0.5f);
    EXPECT_EQ(p.Pixel(0, 0), (Color{1, 1, 1, 0.75f}));
    // Colour mixes by the weights a and (1 - a) * old alpha, not premultiplied.
    p.Blend(0, 0, Red, 0.25f); // k = 0.75 * 0.75
    EXPECT_FLOAT_EQ(p.Pixel(0, 0).a, 0.8125f);
    EXPECT_FLOAT_EQ(p.Pixel(0, 0).g, 0.5625f / 0.8125f);
    // Opacity 0 onto a transparent pixel leaves it exactly as it was; off-buffer is ignored.
    p.Blend(1, 0, Red, 0).Blend(5, 0, Red, 1).Blend(-1, 0, Red, 1);
    EXPECT_EQ(p.Pixel(1, 0), Color{});
}

TEST(Painter, GlowFallsOffWithDistance) {
    Painter p(32, 32);
    p.Glow(5.5f, 5.5f, 10, {1, 1, 1, 0.8f});
    EXPECT_FLOAT_EQ(p.Pixel(5, 5).a, 0.8f);
    EXPECT_FLOAT_EQ(p.Pixel(10, 5).a, 0.8f * 0.25f); // half way out, squared
    EXPECT_EQ(p.Pixel(15, 5).a, 0.0f);               // exactly r away
    EXPECT_EQ(p.Pixel(13, 13).a, 0.0f);              // beyond r on the diagonal
    // Truncated, not floored: a glow reaching past the left edge paints nothing out of range.
    Painter e(4, 4);
    e.Glow(-0.5f, 1.5f, 2, White, 1);
    EXPECT_FLOAT_EQ(e.Pixel(0, 1).a, 0.5f);
}

TEST(Painter, PolygonsUseEvenOddAndIgnoreWinding) {
    const std::vector<Vec2> square = {{2, 2}, {14, 2}, {14, 14}, {2, 14}};
    std::vector<Vec2> reversed(square.rbegin(), square.rend());
    Painter a(16, 16), b(16, 16);
    a.Poly(Red, square);
    b.Poly(Red, reversed);
    EXPECT_EQ(Alphas(a), Alphas(b));

    // A five-pointed star drawn in one stroke covers its centre twice: the centre is a hole.
    std::vector<Vec2> star;
    for (int i = 0; i < 5; ++i) {
        float t = static_cast<float>(i) * 4 * 3.14159265f / 5 + 3.14159265f / 2;
        star.push_back({32 + 30 * std::cos(t), 32 + 30 * std::sin(t)});
    }
    Painter s(64, 64);
    s.Poly(White, star);
    EXPECT_EQ(s.Pixel(32, 32).a, 0.0f);
    EXPECT_EQ(s.Pixel(32, 56).a, 1.0f); // inside the top point

    Painter none(4, 4);
    none.Poly(White, std::span<const Vec2>());
    EXPECT_EQ(Alphas(none), std::vector<float>(16, 0.0f));
}

TEST(Painter, ShapesClipAtTheEdgesOfTheBuffer) {
    Painter p(8, 8);
    p.Circle(0, 0, 4, White);      // three quarters off the buffer
    p.Rect(-100, 6, 100, 7, Red);  // wider than the buffer
    p.Rect(50, 50, 60, 60, White); // entirely outside
    p.Ellipse(1e9f, -1e9f, 3, 3, White);
    EXPECT_EQ(p.Pixel(0, 0).a, 1.0f);
    EXPECT_EQ(p.Pixel(5, 0).a, 0.0f);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.Pixel(x, 6), Red) << x;
    EXPECT_EQ(p.Pixel(7, 7).a, 0.0f);
}

TEST(Painter, LinesHaveSquareEndsAtTheirPoints) {
    Painter p(12, 8);
    p.Line({2, 4}, {9, 4}, 2, White);
    for (int x = 0; x < 12; ++x) {
        bool in = x >= 2 && x < 9;
        EXPECT_EQ(p.Pixel(x, 3).a, in ? 1.0f : 0.0f) << x;
        EXPECT_EQ(p.Pixel(x, 4).a, in ? 1.0f : 0.0f) << x;
        EXPECT_EQ(p.Pixel(x, 5).a, 0.0f) << x;
    }
    Painter dot(4, 4);
    dot.Line({2, 2}, {2, 2}, 3, White);
    EXPECT_EQ(Alphas(dot), std::vector<float>(16, 0.0f));
}

TEST(Painter, TextureClampsRoundsAndKeepsRowsBottomUp) {
    Painter p(3, 2);
    p.Rect(0, 0, 1, 1, {1.25f, 0.5f, 0.3f, 1}); // a sheen above 1; 127.5 and 76.5 go to even
    p.Rect(2, 1, 3, 2, {0, 0, 1, 0.5f});
    auto t = p.Texture(FilterMode::Point, WrapMode::Repeat);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Filter(), FilterMode::Point);
    EXPECT_EQ(t->Wrap(), WrapMode::Repeat);
    EXPECT_EQ(t->PixelBytes(0, 0), (std::array<std::uint8_t, 4>{255, 128, 76, 255}));
    EXPECT_EQ(t->PixelBytes(2, 1), (std::array<std::uint8_t, 4>{0, 0, 255, 128}));
    EXPECT_NE(p.Texture().get(), t.get()); // a new texture each call

    auto s = p.Sprite(48, {0.5f, 0.25f});
    EXPECT_EQ(s->TexelRect(), (Engine::Rect{0, 0, 3, 2}));
    EXPECT_EQ(s->PixelsPerUnit(), 48);
    EXPECT_EQ(s->Pivot(), (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(s->GetTexture()->Wrap(), WrapMode::Clamp);
}

} // namespace
} // namespace Quildor::Arena
