// The art kit's textures painted on first use.
#include <algorithm>
#include <cmath>

#include "render/ArtKit.h"
#include "render/Painter.h"

namespace Quildor::Arena {
namespace {

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// The clamp lets callers pass a plain ratio that runs past 1, such as a distance divided by a fade
// width. An input of 0.25 gives 0.0625 * 2.5, about 0.16.
float Smoothstep(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

// A clamped, bilinear texture whose pixel (j, i), i the row from the bottom, is f(j, i).
template <typename F>
TexturePtr Make(int w, int h, F f) {
    // The function gets whole pixel indices, not pixel centres; painters that need symmetry add
    // 0.5 themselves or measure from a half-pixel middle.
    auto t = std::make_shared<Engine::Texture>(w, h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) t->SetPixel(j, i, f(static_cast<float>(j), static_cast<float>(i)));
    return t;
}

} // namespace

TexturePtr ArtKit::FadeDown() {
    // Dividing by 63, the last row, makes the bottom row fully clear and the top row fully opaque.
    // The colour stays white, so a tint sets it.
    if (!fadeDown) fadeDown = Make(4, 64, [](float, float i) { return Color{1, 1, 1, Smoothstep(i / 63)}; });
    return fadeDown;
}

TexturePtr ArtKit::FadeUp() {
    if (!fadeUp) fadeUp = Make(4, 64, [](float, float i) { return Color{1, 1, 1, Smoothstep(1 - i / 63)}; });
    return fadeUp;
}

TexturePtr ArtKit::Vignette() {
    if (!vignette)
        vignette = Make(64, 64, [](float j, float i) {
            // The bright centre lies at 62 % of the height (39.68 of 64), above the middle. In
            // column 32 the top row therefore falls only to about 0.75, while the bottom row
            // reaches the darkest value, 0.28.
            float a = (i - 39.68f) / 39.68f, b = (j - 32) / 32;
            float r = std::min(1.0f, std::sqrt(a * a + 0.8f * b * b));
            float v = 1 - 0.72f * std::min(1.0f, r * r);
            return Color{v, v, v, 1};
        });
    return vignette;
}

TexturePtr ArtKit::LacquerBand() {
    if (!lacquerBand)
        lacquerBand = Make(128, 32, [](float j, float i) {
            // p fades the band over 22 % of its height at the top and bottom, q over 30 % of its
            // width at each end. Their product shapes the alpha, at most 0.66, and d lifts the
            // colour most just below the middle, at u = 0.45.
            float u = (i + 0.5f) / 32, p = Smoothstep(std::min(u, 1 - u) / 0.22f);
            float v = (j + 0.5f) / 128, q = Smoothstep(std::min(v, 1 - v) / 0.3f);
            float d = Clamp01((1 - 1.6f * std::abs(u - 0.45f)) * q);
            return Color{0.2f + 0.14f * d, 0.04f + 0.04f * d, 0.06f + 0.02f * d, p * q * 0.66f};
        });
    return lacquerBand;
}

TexturePtr ArtKit::Wing() {
    // The x values after the tip swing back and out (112, 96, 106, 84, 94, 70, 78), which cuts the
    // notches along that side.
    if (!wing)
        wing = Painter(128, 128)
                   .Poly({0.97f, 0.92f, 0.74f, 1}, {{18, 62},
                                                    {34, 84},
                                                    {62, 100},
                                                    {112, 110},
                                                    {96, 92},
                                                    {106, 84},
                                                    {84, 74},
                                                    {94, 64},
                                                    {70, 56},
                                                    {78, 44},
                                                    {50, 40},
                                                    {28, 46}})
                   .Texture();
    return wing;
}

TexturePtr ArtKit::ShineBand() {
    if (!shineBand)
        shineBand = Make(32, 4, [](float j, float) {
            // The peak falls between columns 15 and 16, so the strongest alpha painted is about
            // 0.47, not 0.5; the first and last columns are clear.
            float x = 1 - std::abs(j - 15.5f) / 15.5f;
            return Color{1, 0.97f, 0.9f, 0.5f * x * x};
        });
    return shineBand;
}

TexturePtr ArtKit::EdgeShade() {
    if (!edgeShade)
        edgeShade = Make(64, 64, [](float j, float i) {
            float ai = (i + 0.5f - 32) / 32;
            // a is already squared and b is not, so only b is multiplied by itself below. The
            // heavier weight on b darkens the left and right sides more than the top and bottom:
            // about 0.27 alpha against 0.11 at their middles.
            float a = 0.75f * ai * ai, b = (j + 0.5f - 32) / 32;
            float e = Clamp01((std::sqrt(a + 1.1f * b * b) - 0.55f) / 0.6f);
            return Color{0.05f, 0.02f, 0.06f, 0.42f * e * e};
        });
    return edgeShade;
}

TexturePtr ArtKit::GlowBar() {
    if (!glowBar)
        glowBar = Make(4, 32, [](float, float i) {
            // Squaring the distance keeps the pale middle broad and leaves most of the change to
            // orange for the outer rows.
            float d = std::abs(i - 15.5f) / 15.5f;
            float t = std::min(1.0f, d * d);
            return Color{1 - 0.05f * t, 0.93f - 0.48f * t, 0.62f - 0.5f * t, 1};
        });
    return glowBar;
}

SpritePtr ArtKit::GlowLine() {
    if (!glowLine) {
        TexturePtr t = Make(64, 32, [](float j, float i) {
            // a is the distance from the middle row as a share of the half height. The core ends
            // at 0.14, a little over two pixels out; beyond it the wider, fainter halo takes over.
            float a = std::abs(i + 0.5f - 16) / 16;
            float core = Clamp01(1 - a / 0.14f);
            core *= core;
            float halo = 0.5f * std::pow(Clamp01(1 - a), 2.4f);
            float e = Smoothstep(std::min(j + 0.5f, 63.5f - j) / 8);
            return Color{1, 1, 1, std::max(core, halo) * e};
        });
        // The two borders of 8 match the 8-pixel fades at the ends, so a sliced line of any length
        // stretches its middle and keeps its ends as painted.
        glowLine = Engine::Sprite::Whole(t, {0.5f, 0.5f}, 64, Engine::Border{8, 0, 8, 0}, "glow-line");
    }
    return glowLine;
}

} // namespace Quildor::Arena
