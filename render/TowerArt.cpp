/*
 * Supplies the pictures of towers and ruins. ArtKit's Tower and Rubble look in a cache keyed by
 * size, side and skin, then ask the loader for an authored picture, and paint one with TowerArt
 * when there is none; whichever results is cached. The painting code measures mostly in tiles,
 * lets Canvas turn them into pixels, and works from back to front, so the order of its calls
 * decides what hides what. RubbleScale keeps no cache and asks the loader itself.
 */
#include "render/TowerArt.h"

#include <cmath>
#include <string>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "render/ArtKit.h"
#include "render/ArtRandom.h"
#include "render/Painter.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

constexpr float Ppu = ArtKit::TowerPpu;
constexpr Color Outline{0.12f, 0.09f, 0.12f, 1};
constexpr Color Stone{0.56f, 0.53f, 0.58f, 1};
constexpr Color DarkWood{0.27f, 0.17f, 0.11f, 1};
constexpr Color Wood{0.42f, 0.27f, 0.17f, 1};
constexpr Color Paper{0.96f, 0.91f, 0.78f, 1};

Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Lengths in tiles on a canvas whose x is measured from its centre and y from its bottom row.
struct Canvas {
    Painter p;
    float cx;

    // Sizes round up to whole pixels, and cx is taken from the painter's real width so the drawing
    // stays centred. p must be declared before cx, which reads it.
    Canvas(float widthTiles, float heightTiles)
        : p(static_cast<int>(std::ceil(widthTiles * Ppu)), static_cast<int>(std::ceil(heightTiles * Ppu))),
          cx(static_cast<float>(p.W()) / 2) {}

    float X(float u) const { return cx + u * Ppu; }
    static float Y(float u) { return u * Ppu; }
    Vec2 At(float x, float y) const { return {X(x), Y(y)}; }
};

// A trapezoid roof in the side colour, with its outline, sheen and eave shadow.
void Roof(Canvas& k, Color team, float y, float w, float h, float topW) {
    // w and topW are half widths. The outline is the same trapezoid pushed outward and painted
    // first, so only its rim stays visible.
    k.p.Poly(Outline, {k.At(-(w + 0.08f), y - 0.06f), k.At(w + 0.08f, y - 0.06f),
                       k.At(topW + 0.06f, y + h + 0.06f), k.At(-(topW + 0.06f), y + h + 0.06f)});
    k.p.Poly(team, {k.At(-w, y), k.At(w, y), k.At(topW, y + h), k.At(-topW, y + h)});
    k.p.Poly(Shade(team, 1.25f), {k.At(-0.15f * w, y + 0.05f), k.At(0.35f * w, y + 0.05f),
                                  k.At(0.6f * topW, y + h - 0.05f), k.At(-0.1f * topW, y + h - 0.05f)});
    // Painted last: it reaches up to y + 0.06 and so covers the lower end of the sheen, which
    // starts at y + 0.05.
    k.p.Rect(k.X(-w), Canvas::Y(y - 0.06f), k.X(w), Canvas::Y(y + 0.06f), Shade(team, 0.55f));
}

} // namespace

SpritePtr TowerArt::MakeTower(bool captain, Color team) {
    // hw is half the plinth's width, and c is half the drawn depth of its top face, shortened by
    // View::Depth. The canvas adds half a tile to the width, a quarter on each side, for outlines
    // and eaves.
    const float hw = captain ? 2.0f : 1.5f;
    const float c = hw * View::Depth;
    const float d = captain ? 3.1f : 2.5f;
    Canvas k(2 * hw + 0.5f, d + 2 * c + 0.45f + 1.4f);
    Painter& p = k.p;
    auto Y = Canvas::Y;
    // f is the back edge of the plinth's top face: 0.45 tile of front face, then the full depth
    // 2c. w is the height of the deck, half of d above the centre of that face. The post half
    // thickness t, the room half width a and the deck half width g follow.
    const float f = 2 * c + 0.45f;
    const float w = c + 0.45f + d / 2;
    const float t = captain ? 0.12f : 0.1f;
    const float a = 0.62f * hw;
    const float g = 0.85f * hw;

    // Plinth: outline, front face, top, paving lines, joints and the lit edge.
    p.Rect(k.X(-hw) - 2, 0, k.X(hw) + 2, Y(f) + 2, Outline);
    // 21.6 pixels is 0.45 tile at 48 pixels per tile, the same front height that f, w and the
    // pivot use, so they must change together.
    p.Rect(k.X(-hw), 0, k.X(hw), 21.6f, Shade(Stone, 0.62f));
    p.Rect(k.X(-hw), 21.6f, k.X(hw), Y(f), Stone);
    for (int i = 1; i <= 3; ++i) {
        float y = 0.45f + 2 * c * static_cast<float>(i) / 4;
        p.Rect(k.X(-hw), Y(y) - 1, k.X(hw), Y(y) + 1, Shade(Stone, 0.85f));
    }
    for (int i = 1; i <= 4; ++i) {
        // The joints stand at fifths of the width: for a guard, at -0.9, -0.3, 0.3 and 0.9 tiles
        // from the centre.
        float x = 2 * hw * static_cast<float>(i) / 5 - hw;
        p.Rect(k.X(x) - 1, 0, k.X(x) + 1, 21.6f, Shade(Stone, 0.45f));
    }
    p.Rect(k.X(-hw), 20.6f, k.X(hw), 23.6f, Shade(Stone, 1.25f));

    // Posts: back-left, back-right, front-left, front-right, each over its outline.
    const float back = 0.45f + 1.55f * c, front = 0.45f + 0.45f * c;
    const struct {
        float x, y;
        Color wood;
    } posts[] = {{-a, back, DarkWood}, {a, back, DarkWood}, {-a, front, Wood}, {a, front, Wood}};
    for (const auto& post : posts) {
        p.Rect(k.X(post.x - t) - 2, Y(post.y) - 2, k.X(post.x + t) + 2, Y(w), Outline);
        p.Rect(k.X(post.x - t), Y(post.y), k.X(post.x + t), Y(w), post.wood);
    }
    // The braces start 0.2 tile above the feet of the front posts and stop 0.25 tile below w. They
    // cross over the posts, and the deck painted next covers the post tops.
    const float braceLow = 0.45f * c + 0.45f + 0.2f;
    p.Line(k.At(-a, braceLow), k.At(a, w - 0.25f), 4.32f, DarkWood);
    p.Line(k.At(a, braceLow), k.At(-a, w - 0.25f), 4.32f, DarkWood);

    // Deck.
    p.Rect(k.X(-g) - 2, Y(w - 0.3f) - 2, k.X(g) + 2, Y(w + 0.12f) + 2, Outline);
    p.Rect(k.X(-g), Y(w - 0.3f), k.X(g), Y(w), DarkWood);
    p.Rect(k.X(-g), Y(w), k.X(g), Y(w + 0.12f), Wood);
    // J is the deck's upper surface, from which the room, railing and roofs are measured.
    const float J = w + 0.12f;

    // Room: paper wall, frame posts, the side-coloured band.
    const float r = captain ? 1.1f : 0.85f;
    p.Rect(k.X(-a) - 2, Y(J), k.X(a) + 2, Y(J + r) + 2, Outline);
    p.Rect(k.X(-a), Y(J), k.X(a), Y(J + r), Paper);
    for (int i = 0; i <= 4; ++i) {
        // Five posts at quarters of the wall, the outer two centred on its edges.
        float x = 2 * a * static_cast<float>(i) / 4 - a;
        p.Rect(k.X(x) - 2, Y(J), k.X(x) + 2, Y(J + r), DarkWood);
    }
    p.Rect(k.X(-a), Y(J + 0.62f * r), k.X(a), Y(J + 0.82f * r), team);
    p.Rect(k.X(-a), Y(J + 0.62f * r) - 1, k.X(a), Y(J + 0.62f * r) + 1, Shade(team, 0.6f));

    // Railing.
    p.Rect(k.X(-g), Y(J + 0.32f), k.X(g), Y(J + 0.38f), DarkWood);
    for (int i = 0; i <= 8; ++i) {
        float x = 2 * g * static_cast<float>(i) / 8 - g;
        p.Rect(k.X(x) - 1.5f, Y(J), k.X(x) + 1.5f, Y(J + 0.36f), DarkWood);
    }

    Roof(k, team, J + r, 0.95f * hw, 0.55f, 0.3f * hw);
    if (captain) {
        // The upper storey starts where the lower roof ends, 0.55 above the room, and carries a
        // smaller roof from 0.9 to 1.32. The ball is centred at 1.44, which is 0.12 above that
        // top, and its radius of 7.68 pixels, or 0.16 tile, makes it overlap the roof.
        p.Rect(k.cx - 26.88f, Y(J + r + 0.55f), k.cx + 26.88f, Y(J + r + 0.9f), Paper);
        Roof(k, team, J + r + 0.9f, 1, 0.42f, 0.24f);
        const float fy = Y(J + r + 0.55f + 0.77f + 0.12f);
        p.Circle(k.cx, fy, 7.68f, Outline);
        p.Circle(k.cx, fy, 5.76f, {1, 0.82f, 0.3f, 1});
    }

    // Two hanging lanterns under the deck.
    for (float x : {0.15f - g, g - 0.15f}) {
        // The cord runs from the lantern's centre to the deck's underside, and the ellipses
        // painted afterwards hide its lower part. The highlight is offset to the upper left on
        // both lanterns, not mirrored.
        const float lx = k.X(x), ly = Y(w - 0.55f);
        p.Rect(lx - 1, Y(w - 0.55f), lx + 1, Y(w - 0.3f), Outline);
        p.Glow(lx, ly, 21.6f, {1, 0.75f, 0.35f, 0.55f}, 2);
        p.Ellipse(lx, ly, 8.16f, 10.08f, Outline);
        p.Ellipse(lx, ly, 6.72f, 8.64f, {0.92f, 0.22f, 0.18f, 1});
        p.Ellipse(lx - 1.44f, ly + 1.44f, 2.88f, 4.32f, {1, 0.8f, 0.45f, 1});
    }

    const float h = static_cast<float>(p.H());
    // The pivot is a fraction of the height, so it divides by the painter's real height after
    // rounding up. c + 0.45 is the centre of the plinth's top face.
    return p.Sprite(Ppu, {0.5f, (c + 0.45f) * Ppu / h}, FilterMode::Bilinear,
                    captain ? "captain-painted" : "guard-painted");
}

SpritePtr TowerArt::MakeRubble(bool captain) {
    const float hw = captain ? 2.0f : 1.5f;
    const float c = hw * View::Depth;
    Canvas k(2 * hw + 0.5f, 2 * c + 0.3f + 1.2f);
    Painter& p = k.p;
    auto Y = Canvas::Y;
    // The slab is built like the tower's plinth but with a front of 0.3 tile, which is the 14.4
    // pixels below; l is the middle of its top face.
    const float top = 2 * c + 0.3f;
    const float l = c + 0.3f;
    constexpr Color Dark{0.1f, 0.08f, 0.1f, 1};
    constexpr Color Brown{0.35f, 0.22f, 0.14f, 1};
    constexpr Color Grey{0.432f, 0.408f, 0.456f, 1};

    p.Rect(k.X(-hw) - 2, 0, k.X(hw) + 2, Y(top) + 2, Dark);
    p.Rect(k.X(-hw), 0, k.X(hw), 14.4f, {0.216f, 0.204f, 0.228f, 1});
    p.Rect(k.X(-hw), 14.4f, k.X(hw), Y(top), {0.36f, 0.34f, 0.38f, 1});

    ArtRandom random(captain ? 7u : 3u);
    for (int i = 0; i < 14; ++i) {
        // Each stone takes three draws in this order, so an added or moved draw changes all the
        // stones after it. For draws from 0 to 1, centres stay within 0.75 of the half width and
        // 0.6 of the half depth, and radii run from 0.12 to 0.32 tile.
        const float u = random.Next(), v = random.Next(), s = random.Next();
        const float x = k.X(hw * (2 * u - 1) * 0.75f), y = Y(l + c * (2 * v - 1) * 0.6f);
        const float r = (s * 0.2f + 0.12f) * Ppu;
        p.Circle(x, y, r + 2, Dark);
        // Stones 0, 3, 6, 9 and 12 are brown, the other nine grey.
        p.Circle(x, y, r, i % 3 == 0 ? Brown : Grey);
    }

    // A broken post and a splinter.
    p.Poly(Dark, {Vec2{k.cx - 0.9f * hw * Ppu / 1.5f, Y(l)}, Vec2{k.cx - 28.8f, Y(l)},
                  Vec2{k.cx - 33.6f, Y(l + 0.9f)}});
    p.Poly(Brown,
           {Vec2{k.cx - 40.8f, Y(l) + 2}, Vec2{k.cx - 30.72f, Y(l) + 2}, Vec2{k.cx - 34.08f, Y(l + 0.8f)}});
    p.Poly(Dark, {Vec2{k.cx + 24, Y(1.3f * c + 0.3f)}, Vec2{k.cx + 38.4f, Y(1.3f * c + 0.3f)},
                  Vec2{k.cx + 36, Y(1.3f * c + 0.9f)}});

    const float h = static_cast<float>(p.H());
    return p.Sprite(Ppu, {0.5f, (c + 0.3f) * Ppu / h}, FilterMode::Bilinear,
                    captain ? "captain-ruin-painted" : "guard-ruin-painted");
}

namespace {

// A skin comes from the profile or the server: it must be one plain name segment before it is
// spliced into a resource name.
bool UsableSkin(std::string_view skin) {
    // No skin is the ordinary case and falls back to the plain picture without a log line.
    if (skin.empty()) return false;
    // The name check alone is not enough, because resource names may contain folders, as
    // "Units/..." does; a slash in a skin would lead into another folder.
    if (skin.find('/') == std::string_view::npos && Engine::IsSafeAssetName(skin)) return true;
    Engine::Log("Quildor art: ignored the unsafe hall skin \"" + std::string(skin.substr(0, 60)) + "\"");
    return false;
}

// The authored picture: the skinned one, else the plain one; null when neither exists.
SpritePtr Authored(Engine::IAssetLoader& loader, std::string_view skin, const std::string& name) {
    // For a skin "oak" and the name "guard-blue" this tries "ArenaArt/oak-guard-blue", then
    // "ArenaArt/guard-blue".
    if (UsableSkin(skin))
        if (SpritePtr s = loader.LoadSprite("ArenaArt/" + std::string(skin) + "-" + name)) return s;
    return loader.LoadSprite("ArenaArt/" + name);
}

} // namespace

SpritePtr ArtKit::Tower(bool captain, bool own, std::string_view skin) {
    // The key owns a copy of the skin, since the view may not outlast the call. A refused skin is
    // cached under its own key too, so its log line is not repeated while the entry stays.
    TowerKey key{captain, own, std::string(skin)};
    if (auto it = towers.find(key); it != towers.end()) return it->second;
    std::string name = std::string(captain ? "captain" : "guard") + (own ? "-blue" : "-red");
    SpritePtr s = Authored(*loader, skin, name);
    if (!s) s = TowerArt::MakeTower(captain, View::Team(own));
    towers.emplace(std::move(key), s);
    return s;
}

SpritePtr ArtKit::Rubble(bool captain, bool own, std::string_view skin) {
    TowerKey key{captain, own, std::string(skin)};
    if (auto it = rubble.find(key); it != rubble.end()) return it->second;
    // The authored name leaves out the size, so guard and captain share one ruin picture, whereas
    // MakeRubble paints a separate one for each.
    SpritePtr s = Authored(*loader, skin, own ? "ruin-blue" : "ruin-red");
    if (!s) s = TowerArt::MakeRubble(captain);
    rubble.emplace(std::move(key), s);
    return s;
}

// Enlarges the shared authored ruin for a captain. A painted captain ruin is already bigger, with
// a half width of 2 tiles against 1.5, so it stays at 1. A guard gets 1 without the loader being
// asked.
float ArtKit::RubbleScale(bool captain) {
    // Asked every time: the authored ruin may be a resource that appears later.
    return captain && loader->LoadSprite("ArenaArt/ruin-red") ? 1.3f : 1.0f;
}

} // namespace Quildor::Arena
