/*
 * Paints a fixed set of UI pictures in code and hands them out as sprites and textures. Each
 * accessor paints on its first call and keeps the result in a function-local static, so later
 * calls return the same object. Stock puts these objects into a loader under asset paths, and
 * Pictures lists their textures under fixture names, so a texture met through the loader can be
 * matched with its name. Coordinates are pixels with y going up, and later shapes cover earlier
 * ones.
 */
#include "tests/support/UiFixtureArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/ArtKit.h"
#include "render/Painter.h"
#include "sim/Cards.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Testing {
namespace {

using Arena::Painter;
using Engine::Color;
using Engine::Vec2;

// Blends alpha along with the colour. A t of 0 gives a and 1 gives b; t is not clamped, so callers
// keep it in that range.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Whether (x, y) lies in the rectangle with corners rounded to radius r.
bool InRound(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // The right and top edges are outside, so rectangles that touch do not share pixels.
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // Finds the nearest point of the rectangle shrunk by r and measures the distance to it, so
    // only the corners are cut. For corners (1, 1) and (95, 95) with r 30, the point (3, 3) is
    // nearest to (31, 31): 28 * 28 * 2 = 1568 is more than 900, so it is outside. The radius may
    // be at most half of either side, because clamp needs its low bound not above its high one.
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A rounded rectangle whose rows blend from `low` at the bottom to `high` at the top.
void RoundRect(Painter& p, float x0, float y0, float x1, float y1, float r, Color low, Color high) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        const float row = static_cast<float>(y);
        // Dividing by the height less one makes the top row exactly `high`: from 5 to 91 the last
        // row is 90, and 85 / 85 = 1. The max keeps a single row from dividing by zero.
        p.Fill(x0, row, x1, row + 1, Mix(low, high, (row - y0) / std::max(1.0f, y1 - y0 - 1)),
               [=](float x, float sy) {
                   // A point counts only in its own row, so translucent rows such as the button's
                   // gloss do not blend twice.
                   return sy >= row && sy < row + 1 && InRound(x, sy, x0, y0, x1, y1, r);
               });
    }
}

// Rows from bottom to top blending from `low` to `high`.
void Gradient(Painter& p, float x0, float y0, float x1, float y1, Color low, Color high) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        p.Rect(x0, static_cast<float>(y), x1, static_cast<float>(y + 1),
               Mix(low, high, (static_cast<float>(y) - y0) / std::max(1.0f, y1 - y0 - 1)));
}

Engine::SpritePtr PaintButton(bool red) {
    Painter p(96, 96);
    const Color rim = red ? Color{0.42f, 0.08f, 0.05f, 1} : Color{0.1f, 0.06f, 0.12f, 1};
    const Color low = red ? Color{0.78f, 0.2f, 0.1f, 1} : Color{0.2f, 0.15f, 0.24f, 1};
    const Color high = red ? Color{1, 0.5f, 0.26f, 1} : Color{0.38f, 0.31f, 0.44f, 1};
    // Rim, body and gloss, from back to front. The body is inset by 4 and its radius is 4 smaller,
    // so both corners have their centre at 31 and the rim is equally wide all round.
    RoundRect(p, 1, 1, 95, 95, 30, rim, rim);
    RoundRect(p, 5, 5, 91, 91, 26, low, high);
    RoundRect(p, 14, 58, 82, 84, 13, {1, 1, 1, 0.18f}, {1, 1, 1, 0.18f});
    // The border of 36 contains the whole corner curve, which ends at 31, and leaves 24 pixels in
    // the middle.
    return std::make_shared<const Engine::Sprite>(p.Texture(), Engine::Rect{0, 0, 96, 96}, Vec2{0.5f, 0.5f},
                                                  100.0f, Engine::Border{36, 36, 36, 36},
                                                  red ? "button-red" : "button-dark");
}

Color RarityHue(Sim::Rarity r) {
    switch (r) {
        case Sim::Rarity::Rare:
            return {0.95f, 0.55f, 0.2f, 1};
        case Sim::Rarity::Epic:
            return {0.66f, 0.36f, 0.95f, 1};
        case Sim::Rarity::Legendary:
            return {0.4f, 0.9f, 0.8f, 1};
        // Common leaves the switch for the return below, which also serves a value outside the
        // enum.
        case Sim::Rarity::Common:
            break;
    }
    return {0.5f, 0.62f, 0.78f, 1};
}

Engine::SpritePtr PaintBack(Sim::Rarity r) {
    const Color hue = RarityHue(r);
    Painter p(150, 192);
    Gradient(p, 0, 0, 150, 192, Arena::ArtKit::Dark(hue, 0.16f), Arena::ArtKit::Dark(hue, 0.34f));
    const Color line = {hue.r, hue.g, hue.b, 0.35f};
    // Each step draws two crossing diagonals at 45 degrees, 200 across and 200 up. The range
    // reaches past both sides: at k = 7 the line from x = 243 still ends at 143, inside the 150
    // wide picture, while at k = 8 it ends at 167.
    for (int k = -8; k <= 8; ++k) {
        const float x = 75 + 24.0f * static_cast<float>(k);
        p.Line({x - 100, -4}, {x + 100, 196}, 2.5f, line);
        p.Line({x + 100, -4}, {x - 100, 196}, 2.5f, line);
    }
    p.Ring(75, 96, 30, 36, {hue.r, hue.g, hue.b, 0.8f});
    p.Circle(75, 96, 14, {hue.r, hue.g, hue.b, 0.6f});
    // Indexed by the rarity's number, so the order must follow the enum. Stock builds its asset
    // paths from these names.
    static const char* names[] = {"card-back-common", "card-back-rare", "card-back-epic",
                                  "card-back-legendary"};
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, names[static_cast<int>(r)]);
}

// One frame of the sheet into the cell whose bottom-left corner is (x0, y0).
void PaintFrame(Painter& p, int k, float x0, float y0) {
    // A twelfth of a turn for each frame, so the bobbing loops: a frame 12 would equal frame 0.
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / 12;
    Gradient(p, x0, y0, x0 + 150, y0 + 192, {0.12f, 0.3f, 0.36f, 1}, {0.08f, 0.07f, 0.22f, 1});
    // The disc moves from 20 to 130 across the cell over frames 0 to 11. Unlike the bobbing it
    // does not return, so it tells any two frames apart. Nothing here clips to the cell, so shapes
    // have to stay within 150 by 192.
    p.Circle(x0 + 20 + 110 * static_cast<float>(k) / 11, y0 + 168, 11, {1, 0.93f, 0.7f, 1});
    p.Ellipse(x0 + 75, y0 + 40, 60, 14, {0.05f, 0.16f, 0.14f, 1});
    const float bob = 10 * std::sin(a);
    const Color ghost = {0.93f, 0.95f, 1, 1};
    p.Ellipse(x0 + 75, y0 + 78 + bob, 30, 34, ghost);
    // The two lower corners swing in opposite directions: 102 and 48 in frame 0, 90 and 60 in
    // frame 6.
    p.Poly(ghost, {{x0 + 45, y0 + 78 + bob},
                   {x0 + 105, y0 + 78 + bob},
                   {x0 + 96 + 6 * std::cos(a), y0 + 46 + bob},
                   {x0 + 75, y0 + 56 + bob},
                   {x0 + 54 - 6 * std::cos(a), y0 + 46 + bob}});
    p.Circle(x0 + 64, y0 + 88 + bob, 4.5f, {0.1f, 0.08f, 0.16f, 1});
    p.Circle(x0 + 86, y0 + 88 + bob, 4.5f, {0.1f, 0.08f, 0.16f, 1});
}

Engine::TexturePtr PaintSheet() {
    Painter p(600, 576);
    // Four columns and three rows, filled from the top left. Frame 0 lies at (0, 384), frame 5 at
    // (150, 192) and frame 11 at (450, 0), because the row is counted down from the top while y
    // goes up.
    for (int k = 0; k < 12; ++k)
        PaintFrame(p, k, static_cast<float>(k % 4) * 150, 576 - static_cast<float>(k / 4 + 1) * 192);
    return p.Texture();
}

Engine::SpritePtr PaintPortrait() {
    Painter p(150, 192);
    Gradient(p, 0, 0, 150, 192, {0.55f, 0.18f, 0.12f, 1}, {0.98f, 0.7f, 0.36f, 1});
    const Color fur = {0.95f, 0.52f, 0.18f, 1}, cream = {1, 0.93f, 0.82f, 1}, ink = {0.16f, 0.07f, 0.08f, 1};
    // The ears come before the head, so that the ellipse covers their lower ends.
    p.Poly(fur, {{38, 110}, {30, 168}, {66, 128}});
    p.Poly(fur, {{112, 110}, {120, 168}, {84, 128}});
    p.Ellipse(75, 100, 46, 40, fur);
    p.Poly(cream, {{40, 96}, {110, 96}, {75, 56}});
    p.Circle(58, 106, 6, ink);
    p.Circle(92, 106, 6, ink);
    p.Circle(75, 62, 6, ink);
    p.Ellipse(75, 20, 70, 24, {0.3f, 0.1f, 0.12f, 1});
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, UiFixtureArt::PortraitName);
}

Engine::SpritePtr PaintSpell() {
    Painter p(150, 192);
    Gradient(p, 0, 0, 150, 192, {0.1f, 0.06f, 0.2f, 1}, {0.02f, 0.02f, 0.08f, 1});
    // Sixteen rays, 22.5 degrees apart. The number is even, so the two colours still alternate
    // where the circle closes.
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 16;
        const Vec2 c{75, 118}, d{std::cos(a), std::sin(a)};
        p.Line(c + d * 12, c + d * 52, 3, i % 2 ? Color{1, 0.8f, 0.35f, 1} : Color{1, 0.45f, 0.5f, 1});
        // The dot begins at 52.5 from the centre, just beyond the ray's end at 52, and the burst
        // reaches 59.5, which keeps it inside the picture.
        p.Circle(c.x + d.x * 56, c.y + d.y * 56, 3.5f, {1, 0.95f, 0.7f, 1});
    }
    p.Glow(75, 118, 20, {1, 0.9f, 0.6f, 1}, 1.5f);
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "card-spell-hanabi");
}

Engine::SpritePtr PaintStill() {
    Painter p(128, 128);
    const Color body = {0.36f, 0.62f, 0.4f, 1}, dark = {0.14f, 0.26f, 0.16f, 1};
    p.Ellipse(64, 12, 40, 8, {0, 0, 0, 0.35f});
    // The dark ellipse is 4 pixels larger in both radii than the body painted over it, which
    // leaves an outline.
    p.Ellipse(64, 50, 36, 38, dark);
    p.Ellipse(64, 50, 32, 34, body);
    p.Poly({0.85f, 0.72f, 0.4f, 1}, {{20, 84}, {108, 84}, {64, 122}});
    p.Circle(52, 58, 6, {1, 1, 1, 1});
    p.Circle(76, 58, 6, {1, 1, 1, 1});
    p.Circle(53, 57, 3, dark);
    p.Circle(77, 57, 3, dark);
    // The point {0.5, 0} is the middle of the bottom edge; the other sprites here use the centre.
    return p.Sprite(100, {0.5f, 0}, Engine::FilterMode::Bilinear, "still");
}

} // namespace

Engine::SpritePtr UiFixtureArt::Button(bool red) {
    // The first call paints both buttons, whichever was asked for.
    static const Engine::SpritePtr redButton = PaintButton(true), darkButton = PaintButton(false);
    return red ? redButton : darkButton;
}

Engine::SpritePtr UiFixtureArt::CardBack(Sim::Rarity rarity) {
    static const Engine::SpritePtr backs[] = {PaintBack(Sim::Rarity::Common), PaintBack(Sim::Rarity::Rare),
                                              PaintBack(Sim::Rarity::Epic),
                                              PaintBack(Sim::Rarity::Legendary)};
    // The array follows the enum's numbers. A value outside it is clamped, so 7 gives the
    // legendary back and -1 the common one.
    return backs[std::clamp(static_cast<int>(rarity), 0, 3)];
}

Engine::TexturePtr UiFixtureArt::Sheet() {
    static const Engine::TexturePtr sheet = PaintSheet();
    return sheet;
}

Engine::SpritePtr UiFixtureArt::Portrait() {
    static const Engine::SpritePtr portrait = PaintPortrait();
    return portrait;
}

Engine::SpritePtr UiFixtureArt::SpellPicture() {
    static const Engine::SpritePtr spell = PaintSpell();
    return spell;
}

Engine::SpritePtr UiFixtureArt::Still() {
    static const Engine::SpritePtr still = PaintStill();
    return still;
}

// The card sheet appears once, although Stock files it under many cards.
std::vector<std::pair<std::string, Engine::TexturePtr>> UiFixtureArt::Pictures() {
    return {
        {"fixture-button-red", Button(true)->GetTexture()},
        {"fixture-button-dark", Button(false)->GetTexture()},
        {"fixture-card-back-common", CardBack(Sim::Rarity::Common)->GetTexture()},
        {"fixture-card-back-rare", CardBack(Sim::Rarity::Rare)->GetTexture()},
        {"fixture-card-back-epic", CardBack(Sim::Rarity::Epic)->GetTexture()},
        {"fixture-card-back-legendary", CardBack(Sim::Rarity::Legendary)->GetTexture()},
        {"fixture-card-sheet", Sheet()},
        {"fixture-portrait", Portrait()->GetTexture()},
        {"fixture-spell-picture", SpellPicture()->GetTexture()},
        {"fixture-still", Still()->GetTexture()},
    };
}

// Replaces entries with the same path and leaves the loader's other entries alone.
void UiFixtureArt::Stock(RecordingAssetLoader& loader) {
    loader.Sprites["Ui/button-red"] = Button(true);
    loader.Sprites["Ui/button-dark"] = Button(false);
    for (Sim::Rarity r : {Sim::Rarity::Common, Sim::Rarity::Rare, Sim::Rarity::Epic, Sim::Rarity::Legendary})
        loader.Sprites["Ui/" + CardBack(r)->Name()] = CardBack(r);
    loader.Sprites[std::string("Ui/") + PortraitName] = Portrait();
    loader.Sprites[std::string("Ui/card-spell-") + SpellCard] = SpellPicture();
    // Cards other than spells all share the one sheet texture. Among the spells, only the one
    // named by SpellCard gets a picture here.
    for (const Sim::CardDef& def : Sim::Cards::All())
        if (def.Kind != Sim::CardKind::Spell) loader.Textures["Cards/" + def.Id] = Sheet();
}

} // namespace Quildor::Testing
