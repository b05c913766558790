#include "tests/support/HomeFixtureArt.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/gfx/PngFile.h"
#include "render/Painter.h"
#include "tests/support/HomeItemArt.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Testing {
namespace {

using Arena::Painter;
using Engine::Color;
using Engine::Vec2;

constexpr Color Paper{0.96f, 0.9f, 0.76f, 1};
constexpr Color PaperEdge{0.8f, 0.7f, 0.52f, 1};
constexpr Color Ink{0.27f, 0.15f, 0.09f, 1};
constexpr Color Red{0.78f, 0.16f, 0.1f, 1};
constexpr Color DeepRed{0.45f, 0.07f, 0.05f, 1};
constexpr Color GoldRim{0.95f, 0.75f, 0.3f, 1};
constexpr Color Wood{0.36f, 0.2f, 0.11f, 1};
constexpr Color DarkWood{0.2f, 0.1f, 0.05f, 1};

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A rectangle with corners rounded to radius r.
void Round(Painter& p, float x0, float y0, float x1, float y1, float r, Color c) {
    p.Fill(x0, y0, x1, y1, c, [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    });
}

// Rows blending from `low` at the bottom to `high` at the top.
void Gradient(Painter& p, float x0, float y0, float x1, float y1, Color low, Color high) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        p.Rect(x0, static_cast<float>(y), x1, static_cast<float>(y + 1),
               Mix(low, high, (static_cast<float>(y) - y0) / std::max(1.0f, y1 - y0 - 1)));
}

// Grain lines across a plank.
void Grain(Painter& p, float x0, float y0, float x1, float y1, Color c, int lines) {
    for (int i = 1; i <= lines; ++i) {
        const float y = y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(lines + 1);
        p.Line({x0 + 6, y}, {x1 - 6, y + ((i % 2) ? 2.0f : -2.0f)}, 1.5f, c);
    }
}

// A wooden sign hanging by two cords: the cords and a small eave fill its top 40 %.
Engine::TexturePtr Sign() {
    Painter p(256, 160);
    p.Line({46, 160}, {66, 104}, 3, {0.15f, 0.08f, 0.04f, 1})
        .Line({210, 160}, {190, 104}, 3, {0.15f, 0.08f, 0.04f, 1});
    Round(p, 30, 96, 226, 110, 4, DarkWood);
    Round(p, 4, 2, 252, 100, 10, DarkWood);
    Round(p, 10, 8, 246, 94, 7, Wood);
    Grain(p, 10, 8, 246, 94, {0.29f, 0.15f, 0.08f, 1}, 4);
    return p.Texture();
}

// A paper price tag hung from a hole near its top; the writing goes below 41 % of its height.
Engine::TexturePtr Tag() {
    Painter p(240, 200);
    p.Poly(PaperEdge, {Vec2{8, 0}, {232, 0}, {232, 164}, {196, 196}, {44, 196}, {8, 164}});
    p.Poly(Paper, {Vec2{13, 5}, {227, 5}, {227, 161}, {194, 191}, {46, 191}, {13, 161}});
    p.Rect(22, 16, 218, 20, {0.64f, 0.12f, 0.07f, 0.8f});
    p.Ring(120, 166, 8, 12, PaperEdge).Circle(120, 166, 8, {0, 0, 0, 0});
    p.Line({120, 178}, {120, 200}, 2.5f, {0.2f, 0.1f, 0.06f, 1});
    return p.Texture();
}

// A strip of washi paper with fibres and a red band at its left end.
Engine::TexturePtr Strip() {
    Painter p(512, 128);
    Round(p, 2, 6, 510, 122, 10, PaperEdge);
    Round(p, 6, 10, 506, 118, 8, Paper);
    for (int i = 0; i < 18; ++i) {
        const float x = 30.0f + static_cast<float>(i * 97 % 460), y = 20.0f + static_cast<float>(i * 53 % 88);
        p.Line({x, y}, {x + 22, y + 3}, 1, {0.85f, 0.76f, 0.6f, 0.8f});
    }
    p.Rect(16, 14, 30, 114, Red);
    return p.Texture();
}

Engine::TexturePtr Coin() {
    Painter p(64, 64);
    p.Circle(32, 32, 30, {0.62f, 0.42f, 0.1f, 1}).Circle(32, 32, 26, {1, 0.8f, 0.28f, 1});
    p.Ring(32, 32, 18, 20, {0.8f, 0.56f, 0.14f, 1}).Rect(26, 26, 38, 38, {0.55f, 0.36f, 0.08f, 1});
    return p.Texture();
}

Engine::TexturePtr Gem() {
    Painter p(64, 64);
    p.Poly({0.16f, 0.36f, 0.7f, 1}, {Vec2{32, 4}, {60, 38}, {48, 56}, {16, 56}, {4, 38}});
    p.Poly({0.45f, 0.78f, 1, 1}, {Vec2{32, 10}, {52, 38}, {44, 50}, {20, 50}, {12, 38}});
    p.Poly({0.85f, 0.96f, 1, 1}, {Vec2{22, 44}, {30, 50}, {20, 50}});
    return p.Texture();
}

Engine::TexturePtr Daruma() {
    Painter p(128, 128);
    p.Ellipse(64, 58, 54, 56, DeepRed).Ellipse(64, 58, 50, 52, Red);
    p.Ellipse(64, 72, 30, 26, {0.98f, 0.93f, 0.85f, 1});
    p.Circle(52, 76, 6, Ink).Circle(76, 76, 6, {0.98f, 0.93f, 0.85f, 1}).Ring(76, 76, 5, 7, Ink);
    p.Rect(50, 24, 78, 30, GoldRim);
    return p.Texture();
}

Engine::TexturePtr TabWood() {
    Painter p(512, 96);
    p.Rect(0, 0, 512, 96, DarkWood).Rect(0, 4, 512, 92, Wood);
    Grain(p, 0, 4, 512, 92, {0.29f, 0.15f, 0.08f, 1}, 5);
    p.Rect(0, 88, 512, 92, {0.55f, 0.32f, 0.16f, 1});
    return p.Texture();
}

// The wooden tab bar's icons: light shapes that read on dark wood.
Engine::TexturePtr Icon(const std::string& kind, int size, Color c) {
    Painter p(size, size);
    const float s = static_cast<float>(size) / 128.0f;
    auto S = [s](float v) { return v * s; };
    if (kind == "home" || kind == "battle") {
        p.Poly(c, {Vec2{S(10), S(70)}, {S(64), S(116)}, {S(118), S(70)}});
        p.Rect(S(26), S(12), S(102), S(72), c).Rect(S(54), S(12), S(74), S(44), {0, 0, 0, 0.6f});
    } else if (kind == "cards") {
        Round(p, S(20), S(18), S(76), S(102), S(8), Mix(c, {0, 0, 0, 1}, 0.35f));
        Round(p, S(50), S(26), S(108), S(110), S(8), c);
    } else if (kind == "chest") {
        Round(p, S(14), S(16), S(114), S(74), S(6), c);
        Round(p, S(14), S(72), S(114), S(108), S(16), Mix(c, {0, 0, 0, 1}, 0.25f));
        p.Rect(S(56), S(52), S(72), S(80), {0.6f, 0.35f, 0.1f, 1});
    } else {
        p.Circle(S(64), S(52), S(44), c).Rect(S(48), S(92), S(80), S(108), c);
        p.Rect(S(40), S(86), S(88), S(94), {0.6f, 0.2f, 0.1f, 1});
    }
    return p.Texture();
}

Engine::TexturePtr Plaque() {
    Painter p(512, 160);
    Round(p, 2, 2, 510, 158, 36, {0.5f, 0.3f, 0.08f, 1});
    Round(p, 8, 8, 504, 152, 30, GoldRim);
    Round(p, 16, 16, 496, 144, 24, DeepRed);
    Round(p, 20, 50, 492, 140, 22, Red);
    return p.Texture();
}

// A night festival: a sky darkening upward over a hill, rows of lantern lights.
Engine::TexturePtr Background() {
    Painter p(270, 480);
    Gradient(p, 0, 0, 270, 480, {0.3f, 0.13f, 0.2f, 1}, {0.04f, 0.03f, 0.12f, 1});
    p.Ellipse(135, -40, 260, 150, {0.09f, 0.05f, 0.08f, 1});
    for (int row = 0; row < 3; ++row) {
        const float y = 160.0f + 40.0f * static_cast<float>(row);
        for (int i = 0; i < 7; ++i) {
            const float x = 20.0f + 38.0f * static_cast<float>(i) + 12.0f * static_cast<float>(row % 2);
            p.Glow(x, y, 12, {1, 0.6f, 0.25f, 0.7f}, 2).Circle(x, y, 3.5f, {1, 0.72f, 0.36f, 1});
        }
    }
    return p.Texture();
}

// The stall board at half size (drawn at 1080 by 1560): roof, posts, a title board, the shelf's
// top at its line (815) and the counter's top (1322) with its front edge (1374).
Engine::TexturePtr StallPlate() {
    constexpr float H = 780;
    auto Y = [](float stallY) { return H - stallY / 2; };
    Painter p(540, 780);
    Round(p, 20, Y(1560), 520, Y(60), 14, {0.26f, 0.12f, 0.07f, 1}); // back wall
    Gradient(p, 40, Y(1300), 500, Y(120), {0.2f, 0.09f, 0.05f, 1}, {0.3f, 0.15f, 0.08f, 1});
    p.Rect(0, Y(130), 540, Y(0), DarkWood).Rect(0, Y(120), 540, Y(20), {0.6f, 0.18f, 0.1f, 1}); // roof
    p.Rect(8, Y(1560), 36, Y(120), DarkWood).Rect(504, Y(1560), 532, Y(120), DarkWood);         // posts
    Round(p, 140, Y(400), 400, Y(204), 8, DarkWood);                                            // title board
    Round(p, 146, Y(394), 394, Y(210), 6, {0.42f, 0.22f, 0.1f, 1});
    p.Rect(36, Y(840), 504, Y(815), {0.55f, 0.32f, 0.15f, 1})
        .Rect(36, Y(848), 504, Y(840), DarkWood);                // shelf
    p.Rect(20, Y(1374), 520, Y(1322), {0.62f, 0.36f, 0.17f, 1}); // counter top
    p.Rect(20, Y(1560), 520, Y(1374), {0.42f, 0.2f, 0.1f, 1});   // counter front
    Grain(p, 20, Y(1560), 520, Y(1380), {0.33f, 0.15f, 0.07f, 1}, 4);
    return p.Texture();
}

Engine::TexturePtr LanternOn() {
    Painter p(100, 152);
    p.Glow(50, 70, 50, {1, 0.7f, 0.3f, 0.6f}, 2);
    p.Rect(48, 128, 52, 152, DarkWood);
    p.Ellipse(50, 72, 40, 52, DeepRed).Ellipse(50, 72, 36, 48, {1, 0.4f, 0.2f, 1});
    p.Ellipse(44, 80, 12, 24, {1, 0.85f, 0.5f, 1});
    p.Rect(26, 16, 74, 26, DarkWood).Rect(26, 118, 74, 128, DarkWood);
    return p.Texture();
}

// The wallet card: washi paper in a vermilion frame with a knotted cord, its borders wide enough
// for the nine-slice the card uses (190 across, 120 down).
Engine::TexturePtr RallyCard() {
    Painter p(600, 400);
    // A slim frame: the card's title, rings and footer are placed close to its edges.
    Round(p, 0, 0, 600, 400, 18, DeepRed);
    Round(p, 5, 5, 595, 395, 14, Red);
    Round(p, 14, 14, 586, 386, 9, PaperEdge);
    Round(p, 18, 18, 582, 382, 7, Paper);
    for (float x : {36.0f, 564.0f})
        p.Circle(x, 364, 9, GoldRim)
            .Circle(x, 364, 4, DeepRed)
            .Circle(x, 36, 9, GoldRim)
            .Circle(x, 36, 4, DeepRed);
    p.Line({120, 372}, {480, 372}, 3, {0.64f, 0.12f, 0.07f, 0.6f})
        .Line({120, 26}, {480, 26}, 3, {0.64f, 0.12f, 0.07f, 0.6f});
    return p.Texture();
}

// A captain's key art, filling the screen: a sky of the captain's colour over a hill, a big
// silhouette and lantern lights, so that two captains tell apart at a glance.
Engine::TexturePtr KeyArt(Color sky, Color figure) {
    Painter p(270, 480);
    Gradient(p, 0, 0, 270, 480, Mix(sky, {0, 0, 0, 1}, 0.6f), sky);
    p.Ellipse(135, -60, 240, 170, Mix(sky, {0, 0, 0, 1}, 0.8f));
    p.Ellipse(135, 200, 62, 90, figure).Circle(135, 310, 40, figure);
    p.Poly(figure, {Vec2{104, 330}, {114, 382}, {128, 338}})
        .Poly(figure, {Vec2{166, 330}, {156, 382}, {142, 338}});
    for (int i = 0; i < 6; ++i) {
        const float x = 24.0f + 44.0f * static_cast<float>(i);
        p.Glow(x, 430, 10, {1, 0.7f, 0.3f, 0.7f}, 2).Circle(x, 430, 3, {1, 0.8f, 0.45f, 1});
    }
    return p.Texture();
}

// The hero picture: a robed figure with a head and two ears on a clear ground, with headroom for
// its hop, a grid drawn over it so that every sway and twitch of the mesh shows.
Engine::TexturePtr Hero() {
    constexpr float W = 280, H = 420;
    Painter p(280, 420);
    auto Y = [](float top) { return H - top; }; // painted from the top down
    const Color robe{0.78f, 0.25f, 0.16f, 1}, fur{0.95f, 0.72f, 0.4f, 1}, lining{0.98f, 0.9f, 0.75f, 1};
    p.Poly(robe, {Vec2{74, Y(186)}, {206, Y(186)}, {244, Y(412)}, {36, Y(412)}});   // robe
    p.Poly(robe, {Vec2{74, Y(186)}, {24, Y(204)}, {18, Y(286)}, {82, Y(250)}});     // left sleeve
    p.Poly(robe, {Vec2{206, Y(186)}, {256, Y(204)}, {262, Y(286)}, {198, Y(250)}}); // right sleeve
    p.Rect(129, Y(412), 151, Y(186), lining);                                       // front seam
    p.Circle(140, Y(136), 52, fur);                                                 // head
    p.Poly(fur, {Vec2{98, Y(112)}, {106, Y(50)}, {136, Y(94)}})
        .Poly(fur, {Vec2{182, Y(112)}, {174, Y(50)}, {144, Y(94)}});
    p.Circle(121, Y(136), 6, Ink).Circle(159, Y(136), 6, Ink);
    for (float x = 0; x <= W; x += 20) p.Line({x, 0}, {x, H}, 1, {0.15f, 0.1f, 0.3f, 0.55f});
    for (float y = 0; y <= H; y += 20) p.Line({0, y}, {W, y}, 1, {0.15f, 0.1f, 0.3f, 0.55f});
    return p.Texture();
}

const std::map<std::string, std::function<Engine::TexturePtr()>>& Painters() {
    static const std::map<std::string, std::function<Engine::TexturePtr()>> painters{
        {"stall-sign", Sign},
        {"stall-tag", Tag},
        {"washi-strip", Strip},
        {"coin", Coin},
        {"gem", Gem},
        {"daruma", Daruma},
        {"tab-wood", TabWood},
        {"icon-home",
         [] {
             return Icon("home", 128, {1, 0.93f, 0.8f, 1});
         }},
        {"icon-cards",
         [] {
             return Icon("cards", 128, {1, 0.93f, 0.8f, 1});
         }},
        {"icon-chest",
         [] {
             return Icon("chest", 128, {1, 0.93f, 0.8f, 1});
         }},
        {"icon-pouch",
         [] {
             return Icon("pouch", 128, {1, 0.93f, 0.8f, 1});
         }},
        {"battle",
         [] {
             return Icon("battle", 96, {1, 0.8f, 0.5f, 1});
         }},
        {"cards",
         [] {
             return Icon("cards", 96, {1, 0.8f, 0.5f, 1});
         }},
        {"chest-lantern",
         [] {
             return Icon("chest", 96, {1, 0.8f, 0.5f, 1});
         }},
        {"shop",
         [] {
             return Icon("pouch", 96, {1, 0.8f, 0.5f, 1});
         }},
        {"battle-plaque", Plaque},
        {"home-bg", Background},
        {"stall-plate", StallPlate},
        {"lantern-on", LanternOn},
        // The UI kit's button art, as the HUD's tests paint it.
        {"button-red", [] { return UiFixtureArt::Button(true)->GetTexture(); }},
        {"button-dark", [] { return UiFixtureArt::Button(false)->GetTexture(); }},
        {"rally-card", RallyCard},
        // Written only when named: each changes what the Battle tab shows.
        {"home-key-kitsune",
         [] {
             return KeyArt({0.85f, 0.45f, 0.2f, 1}, {0.25f, 0.08f, 0.05f, 1});
         }},
        {"home-key-oni",
         [] {
             return KeyArt({0.3f, 0.35f, 0.8f, 1}, {0.08f, 0.06f, 0.2f, 1});
         }},
        {"home-key-tanuki",
         [] {
             return KeyArt({0.3f, 0.7f, 0.35f, 1}, {0.1f, 0.2f, 0.08f, 1});
         }},
        {"hero-kitsune", Hero},
    };
    return painters;
}

bool OnlyWhenNamed(const std::string& name) {
    return name.starts_with("home-key-") || name == "hero-kitsune";
}

} // namespace

const std::vector<std::string>& HomeFixtureArt::BattleTabNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, paint] : Painters())
            if (OnlyWhenNamed(name)) out.push_back(name);
        return out;
    }();
    return names;
}

const std::vector<std::string>& HomeFixtureArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, paint] : Painters())
            if (!OnlyWhenNamed(name)) out.push_back(name);
        for (const std::string& name : HomeItemArt::Names()) out.push_back(name);
        return out;
    }();
    return names;
}

Engine::TexturePtr HomeFixtureArt::Paint(const std::string& name) {
    const auto found = Painters().find(name);
    return found == Painters().end() ? HomeItemArt::Paint(name) : found->second();
}

void HomeFixtureArt::Write(const std::filesystem::path& root, const std::vector<std::string>& names) {
    std::filesystem::create_directories(root / "Ui");
    for (const std::string& name : names.empty() ? Names() : names) {
        const Engine::TexturePtr picture = Paint(name);
        if (!picture) throw std::invalid_argument("no home fixture picture named " + name);
        const auto written = Engine::PngFile::Write(root / "Ui" / (name + ".png"), *picture);
        if (!written)
            throw std::runtime_error("cannot write the home fixture " + name + ": " + written.Error());
    }
}

} // namespace Quildor::Testing
