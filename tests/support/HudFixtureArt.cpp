/*
 * Paints simple HUD and home pictures in code, so tests have art without files. Each getter of
 * HudFixtureArt paints on its first call and keeps the sprite in a function static, so later calls
 * share one sprite and one texture. Stock puts the sprites into a recording loader under "Ui/"
 * paths, and Pictures lists their textures under fixture names. In the painters y runs upward from
 * the bottom edge and later shapes cover earlier ones, so the order of the drawing calls is part
 * of each picture.
 */
#include "tests/support/HudFixtureArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/Painter.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Testing {
namespace {

using Arena::Painter;
using Engine::Color;

// Blends each channel, alpha included, in a straight line: t of 0 gives a and 1 gives b. Red from
// 0.36 to 0.06 at t 0.5 is 0.21. t is not clamped, so callers keep it within 0 to 1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Both states use the same canvas and the same shapes, so a lantern that changes state does not
// shift; the colours, the glow and the name are what differ.
Engine::SpritePtr PaintLantern(bool lit) {
    Painter p(58, 86);
    const Color ink = {0.14f, 0.07f, 0.08f, 1};
    const Color paper = lit ? Color{1, 0.42f, 0.16f, 1} : Color{0.3f, 0.24f, 0.3f, 1};
    const Color core = lit ? Color{1, 0.86f, 0.45f, 1} : Color{0.4f, 0.33f, 0.38f, 1};
    // The glow comes first so that it lies behind the body. An unlit lantern has none.
    if (lit) p.Glow(29, 40, 29, {1, 0.7f, 0.3f, 0.6f}, 1.6f);
    p.Rect(28, 70, 30, 86, ink);
    p.Rect(18, 66, 40, 72, ink);
    p.Ellipse(29, 40, 25, 28, ink);
    // Radii of 22 and 25 over the ink's 25 and 28 leave an outline 3 pixels wide. The other
    // outlined shapes here are made the same way, a dark one under a smaller bright one.
    p.Ellipse(29, 40, 22, 25, paper);
    p.Ellipse(27, 44, 9, 14, core);
    // Three ribs around the lantern's middle at 40. At alpha 0.45 the paper and the bright core
    // still show through them.
    for (float y : {26.0f, 40.0f, 54.0f}) p.Rect(8, y, 50, y + 1.5f, {ink.r, ink.g, ink.b, 0.45f});
    p.Rect(18, 8, 40, 14, ink);
    p.Rect(27, 0, 31, 8, lit ? Color{0.95f, 0.3f, 0.12f, 1} : ink);
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, lit ? "lantern-on" : "lantern-off");
}

Engine::SpritePtr PaintBackdrop() {
    Painter p(108, 192);
    const Color low = {0.36f, 0.16f, 0.3f, 1}, high = {0.06f, 0.05f, 0.2f, 1};
    // One strip for each row makes the gradient. Dividing by 191, not 192, gives the top row
    // exactly `high`, as row 0 gets exactly `low`.
    for (int y = 0; y < 192; ++y)
        p.Rect(0, static_cast<float>(y), 108, static_cast<float>(y + 1),
               Mix(low, high, static_cast<float>(y) / 191));
    // Stall roofs along the bottom and a string of lanterns across the sky.
    for (int i = 0; i < 4; ++i) {
        // The walls start at x 6, 32, 58 and 84. Each roof spans 30 pixels on a step of 26, so
        // neighbours overlap by 4 and the row has no gaps.
        const float x = 6 + 26.0f * static_cast<float>(i);
        p.Rect(x, 0, x + 22, 40, {0.12f, 0.06f, 0.1f, 1});
        p.Poly({0.5f, 0.12f, 0.1f, 1}, {{x - 4, 40}, {x + 26, 40}, {x + 11, 52}});
    }
    for (int i = 0; i < 7; ++i) {
        const float x = 8 + 15.5f * static_cast<float>(i);
        // Half a sine wave makes the string sag: the ends hang at about 150 and the middle
        // lantern, i of 3, at 140.
        const float y = 150 - 10 * std::sin(3.14159f * static_cast<float>(i) / 6);
        p.Glow(x, y, 8, {1, 0.6f, 0.25f, 0.6f});
        p.Circle(x, y, 3, {1, 0.75f, 0.4f, 1});
    }
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "home-bg");
}

Engine::SpritePtr Named(const Painter& p, const char* name) {
    return p.Sprite(100, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, name);
}

// The index picks the colour, the features and the name, so the three must stay in the same order.
// It must be 0 to 3, as the two arrays are read without a check; Emote clamps it before callers
// get a picture.
Engine::SpritePtr PaintEmote(int i) {
    static const Color faces[] = {
        {1, 0.8f, 0.3f, 1}, {0.55f, 0.75f, 1, 1}, {1, 0.42f, 0.3f, 1}, {0.8f, 0.6f, 1, 1}};
    const Color ink = {0.18f, 0.08f, 0.1f, 1};
    Painter p(128, 128);
    p.Circle(64, 64, 60, ink);
    p.Circle(64, 64, 55, faces[i]);
    p.Circle(44, 78, 7, ink);
    p.Circle(84, 78, 7, ink);
    switch (i) {
        case 0: // laughing
            p.Ellipse(64, 42, 26, 16, ink);
            // The face colour covers the upper part of the ink mouth, from y 38 to 58, and what
            // stays below it is a grin.
            p.Ellipse(64, 48, 24, 10, faces[i]);
            break;
        case 1: // crying
            p.Ellipse(64, 36, 16, 6, ink);
            p.Ellipse(40, 58, 5, 12, {0.3f, 0.6f, 1, 1});
            break;
        case 2: // angry
            // The brows fall from 96 at the outer ends to 86 near the nose, which makes the scowl.
            p.Line({30, 96}, {54, 86}, 5, ink);
            p.Line({98, 96}, {74, 86}, 5, ink);
            p.Rect(44, 34, 84, 42, ink);
            break;
        default: // astonished
            p.Circle(64, 38, 12, ink);
            break;
    }
    static const char* names[] = {"emote-laugh", "emote-cry", "emote-angry", "emote-wow"};
    return Named(p, names[i]);
}

Engine::SpritePtr PaintEmoteButton() {
    Painter p(84, 84);
    p.Glow(42, 42, 40, {1, 0.7f, 0.3f, 0.5f}, 1.5f);
    p.Ellipse(42, 42, 26, 30, {0.14f, 0.07f, 0.08f, 1});
    p.Ellipse(42, 42, 22, 26, {1, 0.5f, 0.2f, 1});
    p.Circle(34, 48, 4, {0.14f, 0.07f, 0.08f, 1});
    p.Circle(50, 48, 4, {0.14f, 0.07f, 0.08f, 1});
    p.Ellipse(42, 32, 8, 4, {0.14f, 0.07f, 0.08f, 1});
    return Named(p, "emote-quildor");
}

Engine::SpritePtr PaintShout() {
    Painter p(470, 200);
    const Color ink = {0.3f, 0.03f, 0.03f, 1}, red = {0.86f, 0.16f, 0.1f, 1}, gold = {1, 0.84f, 0.4f, 1};
    p.Ellipse(235, 100, 230, 96, ink);
    p.Ellipse(235, 100, 220, 88, red);
    // Brush strokes standing in for the lettering.
    for (int k = 0; k < 5; ++k) {
        // The strokes stand at x 70, 152, 234, 316 and 398. With their slant they reach from 52 to
        // 418 before line width, well inside the red oval.
        const float x = 70 + 82.0f * static_cast<float>(k);
        p.Line({x - 18, 50}, {x + 18, 150}, 16, gold);
        p.Line({x + 20, 60}, {x - 10, 100}, 10, gold);
    }
    return Named(p, "hud-quildor");
}

// The two banners differ in colour and name alone, so either fits a layout made for the other.
Engine::SpritePtr PaintBanner(bool red) {
    Painter p(460, 158);
    const Color cloth = red ? Color{0.74f, 0.16f, 0.1f, 1} : Color{0.16f, 0.18f, 0.44f, 1};
    const Color trim = red ? Color{1, 0.78f, 0.36f, 1} : Color{0.7f, 0.78f, 1, 1};
    p.Rect(10, 20, 450, 150, cloth);
    p.Rect(10, 140, 450, 150, trim);
    p.Rect(10, 28, 450, 34, trim);
    // The fringe: 22 points, 20 pixels apart from x 16 to 436, hang from the cloth's lower edge at
    // y 20 down to y 4.
    for (int k = 0; k < 22; ++k) {
        const float x = 16 + 20.0f * static_cast<float>(k);
        p.Poly(trim, {{x - 6, 20}, {x + 6, 20}, {x, 4}});
    }
    return Named(p, red ? "hud-banner-red" : "hud-banner-indigo");
}

Engine::SpritePtr PaintEnergy() {
    Painter p(80, 110);
    p.Glow(40, 40, 38, {1, 0.6f, 0.2f, 0.6f});
    p.Poly({1, 0.5f, 0.15f, 1}, {{40, 106}, {70, 50}, {62, 16}, {40, 4}, {18, 16}, {10, 50}});
    p.Poly({1, 0.88f, 0.45f, 1}, {{40, 70}, {54, 36}, {40, 14}, {26, 36}});
    return Named(p, "energy");
}

Engine::SpritePtr PaintDaruma() {
    Painter p(96, 106);
    p.Ellipse(48, 50, 44, 48, {0.4f, 0.05f, 0.05f, 1});
    p.Ellipse(48, 50, 40, 44, {0.88f, 0.14f, 0.1f, 1});
    p.Ellipse(48, 62, 24, 20, {1, 0.92f, 0.82f, 1});
    p.Circle(38, 64, 5, {0.1f, 0.05f, 0.05f, 1});
    p.Circle(58, 64, 5, {0.1f, 0.05f, 0.05f, 1});
    return Named(p, "daruma");
}

Engine::SpritePtr PaintCoin() {
    Painter p(84, 84);
    p.Circle(42, 42, 40, {0.6f, 0.4f, 0.08f, 1});
    p.Circle(42, 42, 35, {1, 0.8f, 0.25f, 1});
    // The square in the middle is painted in the rim's colour and is not a hole, so nothing behind
    // the coin shows through.
    p.Rect(34, 34, 50, 50, {0.6f, 0.4f, 0.08f, 1});
    return Named(p, "coin");
}

Engine::SpritePtr PaintPassStamp() {
    Painter p(86, 86);
    p.Circle(43, 43, 40, {0.2f, 0.5f, 0.45f, 1});
    p.Ring(43, 43, 30, 35, {0.85f, 1, 0.9f, 1});
    // The star's ten corners alternate between tip and notch, starting at the top; listed in
    // another order the outline would cross itself. The farthest tips lie about 29 from the
    // centre, just inside the ring, which begins at 30.
    p.Poly(
        {0.85f, 1, 0.9f, 1},
        {{43, 66}, {50, 48}, {68, 46}, {54, 36}, {58, 18}, {43, 28}, {28, 18}, {32, 36}, {18, 46}, {36, 48}});
    return Named(p, "stamp");
}

Engine::SpritePtr PaintChest() {
    Painter p(180, 180);
    const Color wood = {0.5f, 0.52f, 0.6f, 1}, dark = {0.2f, 0.2f, 0.26f, 1}, shine = {0.86f, 0.9f, 1, 1};
    p.Rect(20, 20, 160, 110, dark);
    p.Rect(26, 26, 154, 104, wood);
    p.Ellipse(90, 110, 70, 44, dark);
    p.Ellipse(90, 110, 64, 38, wood);
    // The band and the lock come last, since they lie over the place where the lid meets the box.
    p.Rect(20, 96, 160, 110, dark);
    p.Rect(78, 70, 102, 100, shine);
    return Named(p, "chest-silver");
}

Engine::SpritePtr PaintCaptain() {
    Painter p(360, 448);
    const Color fur = {0.95f, 0.55f, 0.2f, 1}, cream = {1, 0.93f, 0.82f, 1}, ink = {0.16f, 0.07f, 0.08f, 1},
                robe = {0.55f, 0.12f, 0.2f, 1};
    // The shadow is drawn first, at alpha 0.35, so that the robe stands on top of it.
    p.Ellipse(180, 14, 120, 12, {0, 0, 0, 0.35f});
    p.Poly(robe, {{90, 10}, {270, 10}, {230, 240}, {130, 240}});
    p.Ellipse(290, 110, 40, 90, fur);
    p.Ellipse(296, 60, 18, 30, cream);
    p.Ellipse(180, 300, 92, 84, fur);
    p.Poly(fur, {{102, 330}, {96, 430}, {160, 370}});
    p.Poly(fur, {{258, 330}, {264, 430}, {200, 370}});
    // The muzzle goes over the fur and under the eyes and nose, which would partly vanish if it
    // were painted after them.
    p.Poly(cream, {{110, 292}, {250, 292}, {180, 220}});
    p.Circle(146, 310, 10, ink);
    p.Circle(214, 310, 10, ink);
    p.Circle(180, 236, 10, ink);
    // The anchor is the middle of the lower edge, where the other pictures use their centre, so
    // the captain is placed by the feet.
    return p.Sprite(100, {0.5f, 0}, Engine::FilterMode::Bilinear, "hud-captain-kitsune");
}

} // namespace

Engine::SpritePtr HudFixtureArt::Emote(int i) {
    // The first call paints all four faces, whichever is asked for. An index out of range gives
    // the nearest face: -1 gives the first and 7 the last.
    static const Engine::SpritePtr emotes[] = {PaintEmote(0), PaintEmote(1), PaintEmote(2), PaintEmote(3)};
    return emotes[std::clamp(i, 0, 3)];
}

Engine::SpritePtr HudFixtureArt::EmoteButton() {
    static const Engine::SpritePtr button = PaintEmoteButton();
    return button;
}

Engine::SpritePtr HudFixtureArt::Shout() {
    static const Engine::SpritePtr shout = PaintShout();
    return shout;
}

Engine::SpritePtr HudFixtureArt::Banner(bool red) {
    // Both cloths are painted on the first call, and each colour then gives the same sprite every
    // time, so pointers can be compared.
    static const Engine::SpritePtr redCloth = PaintBanner(true), indigo = PaintBanner(false);
    return red ? redCloth : indigo;
}

Engine::SpritePtr HudFixtureArt::EnergyIcon() {
    static const Engine::SpritePtr icon = PaintEnergy();
    return icon;
}

Engine::SpritePtr HudFixtureArt::Daruma() {
    static const Engine::SpritePtr icon = PaintDaruma();
    return icon;
}

Engine::SpritePtr HudFixtureArt::Coin() {
    static const Engine::SpritePtr icon = PaintCoin();
    return icon;
}

Engine::SpritePtr HudFixtureArt::PassStamp() {
    static const Engine::SpritePtr icon = PaintPassStamp();
    return icon;
}

Engine::SpritePtr HudFixtureArt::Chest() {
    static const Engine::SpritePtr chest = PaintChest();
    return chest;
}

Engine::SpritePtr HudFixtureArt::Captain() {
    static const Engine::SpritePtr captain = PaintCaptain();
    return captain;
}

Engine::SpritePtr HudFixtureArt::Lantern(bool lit) {
    static const Engine::SpritePtr on = PaintLantern(true), off = PaintLantern(false);
    return lit ? on : off;
}

Engine::SpritePtr HudFixtureArt::HomeBackdrop() {
    static const Engine::SpritePtr backdrop = PaintBackdrop();
    return backdrop;
}

// Calling this paints whatever has not been painted yet. The "fixture-" names are separate from
// the paths in Stock, so a new picture has to be added in both places.
std::vector<std::pair<std::string, Engine::TexturePtr>> HudFixtureArt::Pictures() {
    return {
        {"fixture-lantern-on", Lantern(true)->GetTexture()},
        {"fixture-lantern-off", Lantern(false)->GetTexture()},
        {"fixture-home-bg", HomeBackdrop()->GetTexture()},
        {"fixture-emote-laugh", Emote(0)->GetTexture()},
        {"fixture-emote-cry", Emote(1)->GetTexture()},
        {"fixture-emote-angry", Emote(2)->GetTexture()},
        {"fixture-emote-wow", Emote(3)->GetTexture()},
        {"fixture-emote-button", EmoteButton()->GetTexture()},
        {"fixture-hud-quildor", Shout()->GetTexture()},
        {"fixture-banner-red", Banner(true)->GetTexture()},
        {"fixture-banner-indigo", Banner(false)->GetTexture()},
        {"fixture-energy", EnergyIcon()->GetTexture()},
        {"fixture-daruma", Daruma()->GetTexture()},
        {"fixture-coin", Coin()->GetTexture()},
        {"fixture-stamp", PassStamp()->GetTexture()},
        {"fixture-chest-silver", Chest()->GetTexture()},
        {"fixture-hud-captain-kitsune", Captain()->GetTexture()},
    };
}

// Stocking a loader again puts the same shared sprites under the same keys. Other entries of the
// loader are left alone.
void HudFixtureArt::Stock(RecordingAssetLoader& loader) {
    loader.Sprites["Ui/lantern-on"] = Lantern(true);
    loader.Sprites["Ui/lantern-off"] = Lantern(false);
    loader.Sprites["Ui/home-bg"] = HomeBackdrop();
    // Emote ids and faces are paired by index alone, so EmoteIds has to follow the order used in
    // PaintEmote: laugh, cry, angry, wow.
    for (int i = 0; i < 4; ++i) loader.Sprites[std::string("Ui/") + EmoteIds[i]] = Emote(i);
    loader.Sprites["Ui/emote-quildor"] = EmoteButton();
    loader.Sprites["Ui/hud-quildor"] = Shout();
    loader.Sprites["Ui/hud-banner-red"] = Banner(true);
    loader.Sprites["Ui/hud-banner-indigo"] = Banner(false);
    loader.Sprites["Ui/energy"] = EnergyIcon();
    loader.Sprites["Ui/daruma"] = Daruma();
    loader.Sprites["Ui/coin"] = Coin();
    loader.Sprites["Ui/stamp"] = PassStamp();
    loader.Sprites["Ui/chest-silver"] = Chest();
    loader.Sprites["Ui/hud-captain-kitsune"] = Captain();
}

} // namespace Quildor::Testing
