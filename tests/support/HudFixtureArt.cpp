#include "tests/support/HudFixtureArt.h"

#include <algorithm>
#include <cmath>

#include "render/Painter.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Testing {
namespace {

using Arena::Painter;
using Engine::Color;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Engine::SpritePtr PaintLantern(bool lit) {
    Painter p(58, 86);
    const Color ink = {0.14f, 0.07f, 0.08f, 1};
    const Color paper = lit ? Color{1, 0.42f, 0.16f, 1} : Color{0.3f, 0.24f, 0.3f, 1};
    const Color core = lit ? Color{1, 0.86f, 0.45f, 1} : Color{0.4f, 0.33f, 0.38f, 1};
    if (lit) p.Glow(29, 40, 29, {1, 0.7f, 0.3f, 0.6f}, 1.6f);
    p.Rect(28, 70, 30, 86, ink);
    p.Rect(18, 66, 40, 72, ink);
    p.Ellipse(29, 40, 25, 28, ink);
    p.Ellipse(29, 40, 22, 25, paper);
    p.Ellipse(27, 44, 9, 14, core);
    for (float y : {26.0f, 40.0f, 54.0f}) p.Rect(8, y, 50, y + 1.5f, {ink.r, ink.g, ink.b, 0.45f});
    p.Rect(18, 8, 40, 14, ink);
    p.Rect(27, 0, 31, 8, lit ? Color{0.95f, 0.3f, 0.12f, 1} : ink);
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, lit ? "lantern-on" : "lantern-off");
}

Engine::SpritePtr PaintBackdrop() {
    Painter p(108, 192);
    const Color low = {0.36f, 0.16f, 0.3f, 1}, high = {0.06f, 0.05f, 0.2f, 1};
    for (int y = 0; y < 192; ++y)
        p.Rect(0, static_cast<float>(y), 108, static_cast<float>(y + 1),
               Mix(low, high, static_cast<float>(y) / 191));
    // Stall roofs along the bottom and a string of lanterns across the sky.
    for (int i = 0; i < 4; ++i) {
        const float x = 6 + 26.0f * static_cast<float>(i);
        p.Rect(x, 0, x + 22, 40, {0.12f, 0.06f, 0.1f, 1});
        p.Poly({0.5f, 0.12f, 0.1f, 1}, {{x - 4, 40}, {x + 26, 40}, {x + 11, 52}});
    }
    for (int i = 0; i < 7; ++i) {
        const float x = 8 + 15.5f * static_cast<float>(i);
        const float y = 150 - 10 * std::sin(3.14159f * static_cast<float>(i) / 6);
        p.Glow(x, y, 8, {1, 0.6f, 0.25f, 0.6f});
        p.Circle(x, y, 3, {1, 0.75f, 0.4f, 1});
    }
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "home-bg");
}

} // namespace

Engine::SpritePtr HudFixtureArt::Lantern(bool lit) {
    static const Engine::SpritePtr on = PaintLantern(true), off = PaintLantern(false);
    return lit ? on : off;
}

Engine::SpritePtr HudFixtureArt::HomeBackdrop() {
    static const Engine::SpritePtr backdrop = PaintBackdrop();
    return backdrop;
}

std::vector<std::pair<std::string, Engine::TexturePtr>> HudFixtureArt::Pictures() {
    return {
        {"fixture-lantern-on", Lantern(true)->GetTexture()},
        {"fixture-lantern-off", Lantern(false)->GetTexture()},
        {"fixture-home-bg", HomeBackdrop()->GetTexture()},
    };
}

void HudFixtureArt::Stock(RecordingAssetLoader& loader) {
    loader.Sprites["Ui/lantern-on"] = Lantern(true);
    loader.Sprites["Ui/lantern-off"] = Lantern(false);
    loader.Sprites["Ui/home-bg"] = HomeBackdrop();
}

} // namespace Quildor::Testing
