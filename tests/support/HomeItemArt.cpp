/*
 * Paints small pictures of items and looks up their painters by sprite name. A table maps each
 * name to a function, Names lists the table's keys, and Paint runs the matching function anew on
 * every call, so no picture is kept here. The painters share a few colours and two helpers, and
 * build each shape in layers: a darker outline first, then a smaller fill, then details on top.
 * Coordinates are pixels with y growing upward, so the order of calls decides what covers what.
 */
#include "tests/support/HomeItemArt.h"

#include <algorithm>
#include <functional>
#include <map>

#include "render/Painter.h"

namespace Quildor::Testing {
namespace {

using Arena::Painter;
using Engine::Color;
using Engine::Vec2;

constexpr Color Ink{0.27f, 0.15f, 0.09f, 1};
constexpr Color Paper{0.96f, 0.9f, 0.76f, 1};
constexpr Color DarkWood{0.2f, 0.1f, 0.05f, 1};
constexpr Color Rim{0.95f, 0.75f, 0.3f, 1};

// Scales the colour channels by k and leaves alpha alone, so a shade stays as opaque as its
// source: {1, 0.8, 0.25, 1} at 0.7 gives {0.7, 0.56, 0.175, 1}.
Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Fills the points within r of a rectangle inset by r on each side. The radius may be at most half
// the shorter side, or the clamp limits would cross.
void Round(Painter& p, float x0, float y0, float x1, float y1, float r, Color c) {
    p.Fill(x0, y0, x1, y1, c, [=](float x, float y) {
        // A point exactly on x1 or y1 can be at distance r and would pass the circle test, so the
        // bounds are checked first.
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        // The nearest point of the inset rectangle. For x from 28, y from 5 and r 12, the point
        // (29, 6) clamps to (40, 17): 121 + 121 is over 144, so the corner is cut, while (29, 60)
        // gives 121 and is filled.
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    });
}

// A chest of 256 by 256 standing on its foot line (the bottom 1.875 % lie below it): a box and a
// lid in the kind's colour with gold bands; opened, the lid stands up behind a glowing mouth.
Engine::TexturePtr Chest(Color body, bool open) {
    // The raised lid reaches foot + 290 = 295, which needs the taller canvas. The foot stays at 5
    // pixels in both, so the box has the same place in either picture.
    Painter p(256, open ? 320 : 256);
    const float foot = 5;
    p.Ellipse(128, foot + 4, 100, 10, {0, 0, 0, 0.35f});
    Round(p, 28, foot, 228, foot + 120, 12, Darker(body, 0.7f));
    Round(p, 34, foot + 6, 222, foot + 114, 9, body);
    p.Rect(28, foot + 100, 228, foot + 112, Rim).Rect(120, foot, 136, foot + 112, Rim);
    if (open) {
        // Painted after the box and before the lid, so the light spills over the front while the
        // lid covers its upper part.
        p.Glow(128, foot + 140, 90, {1, 0.9f, 0.5f, 0.9f}, 2);
        Round(p, 30, foot + 130, 226, foot + 290, 30, Darker(body, 0.6f));
        Round(p, 38, foot + 138, 218, foot + 282, 24, body);
        p.Rect(30, foot + 130, 226, foot + 142, Rim);
    } else {
        // The lid starts 6 pixels below the top of the box, so no gap shows, and the gold band
        // then hides the seam.
        Round(p, 24, foot + 114, 232, foot + 196, 40, Darker(body, 0.7f));
        Round(p, 30, foot + 118, 226, foot + 190, 36, body);
        p.Rect(24, foot + 112, 232, foot + 126, Rim);
        Round(p, 112, foot + 96, 144, foot + 136, 6, {0.55f, 0.36f, 0.08f, 1});
    }
    return p.Texture();
}

// A red festival cushion, wide and flat.
Engine::TexturePtr Cushion() {
    Painter p(256, 96);
    // The fill sits 4 pixels higher than the dark shape: 10 pixels of dark show below it (6 to 16)
    // but only 2 above (84 to 86), which gives the cushion an underside.
    p.Ellipse(128, 46, 124, 40, {0.45f, 0.07f, 0.05f, 1}).Ellipse(128, 50, 118, 34, {0.8f, 0.18f, 0.12f, 1});
    p.Circle(16, 46, 10, Rim).Circle(240, 46, 10, Rim);
    return p.Texture();
}

// A sack of coins tied with a cord.
Engine::TexturePtr CoinSack() {
    Painter p(128, 128);
    p.Ellipse(64, 46, 50, 42, {0.5f, 0.32f, 0.16f, 1}).Ellipse(64, 48, 46, 38, {0.7f, 0.48f, 0.24f, 1});
    // The neck starts at 84, just under the fill's top at 86, and shares its colour; the cord from
    // 80 to 88 covers the join.
    p.Poly({0.7f, 0.48f, 0.24f, 1}, {Vec2{44, 84}, {84, 84}, {96, 112}, {32, 112}});
    p.Rect(40, 80, 88, 88, {0.85f, 0.2f, 0.12f, 1});
    p.Circle(64, 44, 18, {1, 0.8f, 0.28f, 1}).Circle(64, 44, 13, {0.8f, 0.56f, 0.14f, 1});
    return p.Texture();
}

// A round vermilion seal.
Engine::TexturePtr Stamp() {
    Painter p(128, 128);
    p.Ring(64, 64, 48, 58, {0.78f, 0.12f, 0.08f, 0.95f}).Circle(64, 64, 40, {0.78f, 0.12f, 0.08f, 0.8f});
    p.Rect(56, 36, 72, 92, Paper).Rect(40, 56, 88, 70, Paper);
    return p.Texture();
}

// A captain standing on the hall, 430 by 535 at half size: a cloaked figure with the captain's
// colour and ears.
Engine::TexturePtr Captain(Color robe, bool horns) {
    // Half of 535 is 267.5, rounded up to 268.
    Painter p(215, 268);
    p.Poly(Darker(robe, 0.7f), {Vec2{40, 0}, {175, 0}, {150, 150}, {65, 150}});
    p.Poly(robe, {Vec2{50, 4}, {165, 4}, {144, 146}, {71, 146}});
    p.Circle(107, 180, 46, {0.98f, 0.9f, 0.8f, 1});
    p.Circle(90, 186, 6, Ink).Circle(124, 186, 6, Ink);
    // Gold horns or ears in the robe's colour, painted over the head. Left and right mirror about
    // x = 107, so each pair of x values adds up to 214, as in 74 and 140.
    if (horns) {
        p.Poly(Rim, {Vec2{74, 214}, {86, 222}, {70, 262}});
        p.Poly(Rim, {Vec2{140, 214}, {128, 222}, {144, 262}});
    } else {
        p.Poly(robe, {Vec2{66, 200}, {90, 222}, {70, 262}});
        p.Poly(robe, {Vec2{148, 200}, {124, 222}, {144, 262}});
    }
    return p.Texture();
}

// A paper lantern in a theme's colour, lit or dark.
Engine::TexturePtr Lantern(Color c, bool lit) {
    Painter p(110, 167);
    // The glow must come before the body. Its radius of 54 is less than the body's 58 in height
    // but more than its 44 in width, so the light shows at the sides.
    if (lit) p.Glow(55, 78, 54, {c.r, c.g, c.b, 0.6f}, 2);
    p.Rect(53, 140, 57, 167, DarkWood);
    p.Ellipse(55, 78, 44, 58, Darker(c, 0.5f)).Ellipse(55, 78, 40, 54, lit ? c : Darker(c, 0.45f));
    p.Rect(29, 18, 81, 28, DarkWood).Rect(29, 130, 81, 140, DarkWood);
    return p.Texture();
}

// An emote's face on a coloured disc.
Engine::TexturePtr Emote(Color c) {
    Painter p(128, 128);
    p.Circle(64, 64, 58, Darker(c, 0.6f)).Circle(64, 64, 52, c);
    p.Circle(46, 74, 7, Ink).Circle(82, 74, 7, Ink);
    p.Poly(Ink, {Vec2{40, 46}, {88, 46}, {64, 30}});
    return p.Texture();
}

// Built on first use and sorted by name, which also fixes the order of Names. The chest entries
// must agree with ChestKinds and OpenedKinds in the header: mikoshi has no opened picture.
const std::map<std::string, std::function<Engine::TexturePtr()>>& Painters() {
    static const std::map<std::string, std::function<Engine::TexturePtr()>> painters{
        {"chest-taiko",
         [] {
             return Chest({1, 0.45f, 0.25f, 1}, false);
         }},
        {"chest-taiko-open",
         [] {
             return Chest({1, 0.45f, 0.25f, 1}, true);
         }},
        {"chest-golden",
         [] {
             return Chest({1, 0.8f, 0.25f, 1}, false);
         }},
        {"chest-golden-open",
         [] {
             return Chest({1, 0.8f, 0.25f, 1}, true);
         }},
        {"chest-mikoshi",
         [] {
             return Chest({0.7f, 0.42f, 0.95f, 1}, false);
         }},
        {"stall-cushion", Cushion},
        {std::string("goods-") + HomeItemArt::PicturedGood, CoinSack},
        {"stamp", Stamp},
        {"hud-captain-kitsune",
         [] {
             return Captain({0.95f, 0.55f, 0.2f, 1}, false);
         }},
        {"hud-captain-oni",
         [] {
             return Captain({0.75f, 0.16f, 0.14f, 1}, true);
         }},
        {"hud-captain-tanuki",
         [] {
             return Captain({0.5f, 0.36f, 0.22f, 1}, false);
         }},
        {"lantern-kitsunebi-on",
         [] {
             return Lantern({0.42f, 0.95f, 0.86f, 1}, true);
         }},
        {"lantern-kitsunebi-off",
         [] {
             return Lantern({0.42f, 0.95f, 0.86f, 1}, false);
         }},
        {"lantern-off",
         [] {
             // The lit counterpart, "lantern-on", is in HomeFixtureArt's own table.
             return Lantern({1, 0.4f, 0.2f, 1}, false);
         }},
        {"emote-nice",
         [] {
             return Emote({0.45f, 0.8f, 0.5f, 1});
         }},
        {"emote-oops",
         [] {
             return Emote({0.55f, 0.65f, 1, 1});
         }},
        {"emote-bow",
         [] {
             return Emote({1, 0.7f, 0.4f, 1});
         }},
    };
    return painters;
}

} // namespace

const std::vector<std::string>& HomeItemArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, paint] : Painters()) out.push_back(name);
        return out;
    }();
    return names;
}

// HomeFixtureArt::Paint comes here only after its own table has no match, so a name present in
// both would never reach this one. Its Write turns the null into an exception.
Engine::TexturePtr HomeItemArt::Paint(const std::string& name) {
    const auto found = Painters().find(name);
    return found == Painters().end() ? nullptr : found->second();
}

} // namespace Quildor::Testing
