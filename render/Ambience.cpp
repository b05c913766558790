// The ambience's construction: the light pools, the edge fades, the motes and the hanging pieces,
// the generator they draw from, and the two pictures painted for it.
#include "render/Ambience.h"

#include <cmath>
#include <numbers>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Painter.h"
#include "render/View.h"
#include "sim/Arena.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::SpriteRenderer;

constexpr int LeafCount = 12;
constexpr int EmberCount = 18;
constexpr float DegToRad = std::numbers::pi_v<float> / 180;

} // namespace

// The root must exist before any piece, since each is created under it. Pools and motes draw from
// one generator in the order they are made, so adding, removing or moving a Pool or NewMote call
// changes the values drawn by later ones.
Ambience::Ambience(SceneObject& parent, ArtKit& kit, const Engine::Camera* camera) : camera(camera) {
    hangings.reserve(6);
    glows.reserve(20);
    motes.reserve(LeafCount + EmberCount);
    seed = 2024;
    root = parent.CreateChild("Ambience").Handle();

    // Light pools, in milli-tiles: the guard towers, the captains' halls, along the lanes and at
    // the bridge ends, and two faint ones in front of the halls.
    for (int y : {6500, 25500})
        for (int x : Sim::Arena::GuardX) Pool(kit, x, y, 4.6f, 0.26f);
    Pool(kit, 9000, 3000, 6, 0.3f);
    Pool(kit, 9000, 29000, 6, 0.3f);
    // The y values pair up around 16000, where Pool switches tint: 10000 with 22000, 12800 with
    // 19200, 14300 with 17700.
    for (int x : Sim::Arena::BridgeX) {
        for (int y : {10000, 12800, 22000, 19200}) Pool(kit, x, y, 3.4f, 0.17f);
        for (int y : {14300, 17700}) Pool(kit, x, y, 2.8f, 0.22f);
    }
    Pool(kit, 9000, 9500, 5, 0.1f);
    Pool(kit, 9000, 22500, 5, 0.1f);

    // A painted plate shades its own edges.
    if (!kit.Plate()) {
        const SpritePtr fade = MakeFade();
        const float h = View::Depth * 32;
        // The fade runs from its pivot along its own x axis, and the angle turns it inwards from
        // each edge. The first size is its reach into the board; the second is the edge's length
        // plus 1, half a unit over at each end.
        Edge(fade, {0, h / 2}, {2.4f, h + 1}, 0);
        Edge(fade, {18, h / 2}, {2.4f, h + 1}, 180);
        Edge(fade, {9, 0}, {1.8f, 19}, 90);
        Edge(fade, {9, h}, {1.8f, 19}, -90);
    }

    const SpritePtr leaf = MakeLeaf();
    for (int i = 0; i < LeafCount; ++i) NewMote(kit.Additive, leaf, true);
    for (int i = 0; i < EmberCount; ++i) NewMote(kit.Additive, kit.Soft, false);

    for (bool right : {false, true}) {
        const float p = right ? 1.3f : 0.0f;
        // A negative x puts the pivot beyond the screen edge. Without fromTop, as for the next two
        // pieces, y is a fixed world height.
        Hang(kit, "fg-maple-top",
             {.right = right,
              .fromTop = true,
              .x = -0.5f,
              .y = 2.3f,
              .rot = -14,
              .amp = 1.4f,
              .period = 5.2f,
              .phase = p},
             5.3f, true, View::ForegroundOrder);
        Hang(kit, "fg-maple-near",
             {.right = right,
              .x = -0.45f,
              .y = 2.4f,
              .rot = 12,
              .amp = 1.6f,
              .period = 4.4f,
              .phase = p + 1.1f},
             2.8f, true, View::ForegroundOrder);
        Hanging* lantern = Hang(
            kit, "fg-lantern",
            {.right = right, .x = 0.6f, .y = 2.65f, .rot = 0, .amp = 3.5f, .period = 3.4f, .phase = p + 0.4f},
            3, false, View::ForegroundOrder + 10);
        // Without the lantern's picture no light is made. The light sorts between the branches and
        // the lantern, and TickForeground moves it through the pointer stored here.
        if (lantern) {
            SpriteRenderer& light = root.Get()->CreateChild("lantern-light").AddSpriteRenderer();
            light.SetSprite(kit.Soft);
            light.SetMaterial(kit.Additive);
            light.SortingOrder = View::ForegroundOrder + 5;
            const float s = 3.9f / kit.Soft->Size().x;
            light.Object().SetLocalScale({s, s, s});
            lantern->glow = &light;
            lantern->glowDrop = 1.5f;
            lantern->glowAlpha = 0.32f;
        }
    }

    // Pose everything for time 0, so that a frame drawn before the first tick is already right.
    Tick(0);
}

// A linear congruential generator that relies on unsigned wrap-around at 2^32. The low 8 bits, the
// least random, are dropped; the other 24 fit a float exactly, so the result runs from 0 to
// 16777215 / 16777216 and never reaches 1.
float Ambience::Rand() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
}

void Ambience::Pool(ArtKit& kit, int x, int y, float size, float alpha) {
    SpriteRenderer& sr = root.Get()->CreateChild("light").AddSpriteRenderer();
    sr.SetSprite(kit.Soft);
    sr.SetMaterial(kit.Additive);
    sr.SortingOrder = View::DecalOrder + 5;
    // The half is the simulation's, before mirroring: each side's light keeps its own colour.
    const Color tint = HalfGlow[y >= 16000 ? 1 : 0];
    sr.Tint = {tint.r, tint.g, tint.b, alpha};
    const Vec2 at = View::Tiles(x, y);
    sr.Object().SetLocalPosition(View::World(at, 0));
    // `size` is the pool's width in world units; View::Depth scales its height to match the
    // board's foreshortening.
    const float w = size / kit.Soft->Size().x;
    sr.Object().SetLocalScale({w, w * View::Depth, 1});

    Glow g{.sr = &sr, .alpha = alpha, .at = at};
    // A phase spread over about a full turn and a rate from 1.6 to 3.2 keep the pools from
    // flickering together.
    g.phase = Rand() * 6.28f;
    g.speed = 1.6f + Rand() * 1.6f;
    glows.push_back(g);
}

SpritePtr Ambience::MakeFade() {
    auto tex =
        std::make_shared<Engine::Texture>(64, 4, Engine::FilterMode::Bilinear, Engine::WrapMode::Clamp);
    for (int i = 0; i < 64; ++i) {
        // Squaring makes the darkness drop quickly: opacity is 0.6 at the pivot, about 0.15
        // halfway and 0 at the last column.
        const float k = 1 - static_cast<float>(i) / 63;
        for (int row = 0; row < 4; ++row) tex->SetPixel(i, row, {0.06f, 0.03f, 0.05f, k * k * 0.6f});
    }
    // One world unit long and a sixteenth tall, darkest at its pivot.
    return Engine::Sprite::Whole(tex, {0, 0.5f}, 64, {}, "edge-fade");
}

void Ambience::Edge(const SpritePtr& fade, Vec2 at, Vec2 size, float angle) {
    SpriteRenderer& sr = root.Get()->CreateChild("edge").AddSpriteRenderer();
    sr.SetSprite(fade);
    sr.SortingOrder = -28990;
    sr.Object().SetLocalPosition({at.x, at.y, 0});
    sr.Object().SetLocalRotation(angle * DegToRad);
    // The factor 16 undoes the sprite's height of a sixteenth, so size.y comes out in world units.
    sr.Object().SetLocalScale({size.x, size.y * 16, 1});
}

SpritePtr Ambience::MakeLeaf() {
    Painter p(48, 48);
    const Color red{0.92f, 0.32f, 0.16f, 1};
    // Five lobes fan out about 35 degrees apart around a middle one; the circle then fills the
    // gaps at their base.
    for (int i = -2; i <= 2; ++i) {
        const float a = static_cast<float>(i) * 0.62f + std::numbers::pi_v<float> / 2;
        p.Line({24, 20}, {24 + std::cos(a) * 20, 22 + std::sin(a) * 20}, 7, red);
    }
    p.Circle(24, 22, 9, red);
    p.Line({24, 20}, {24, 4}, 2, {0.55f, 0.2f, 0.1f, 1});
    return p.Sprite(48, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, "leaf");
}

std::vector<std::pair<std::string, TexturePtr>> Ambience::CodeMadePictures() {
    return {{"leaf", MakeLeaf()->GetTexture()}, {"edge-fade", MakeFade()->GetTexture()}};
}

void Ambience::NewMote(const Engine::MaterialPtr& add, const SpritePtr& pic, bool leaf) {
    SpriteRenderer& sr = root.Get()->CreateChild(leaf ? "leaf" : "ember").AddSpriteRenderer();
    sr.SetSprite(pic);
    // Leaves are not given the additive material, so `add` matters for embers alone.
    if (!leaf) sr.SetMaterial(add);
    sr.SortingOrder = View::FxOrder - 20;

    Mote m{.sr = &sr, .leaf = leaf};
    m.phase = Rand() * 6.28f;
    m.spin = (Rand() - 0.5f) * 3;
    m.pos.x = Rand() * 18;
    m.pos.y = Rand() * 32;
    // Passing false keeps the positions just scattered over the 18 by 32 board, so the first motes
    // do not all enter from an edge together.
    Respawn(m, false);
    const float w = leaf ? Rand() * 0.18f + 0.32f : Rand() * 0.16f + 0.18f;
    const float s = w / pic->Size().x;
    sr.Object().SetLocalScale({s, s, s});
    motes.push_back(m);
}

// `leaf` must be set beforehand. Phase, spin and size survive a respawn. The restart heights lie
// clear of the limits where Tick recycles: leaves restart at 33 to 36 and end below -2, embers
// restart at -1 to -3 and end above 33.
void Ambience::Respawn(Mote& m, bool atEdge) {
    if (m.leaf) {
        if (atEdge) {
            m.pos.x = Rand() * 22 - 2; // just above the top
            m.pos.y = Rand() * 3 + 33;
        }
        m.vel.x = Rand() * 0.4f + 0.35f;
        m.vel.y = -(Rand() * 0.5f + 0.6f);
        m.alpha = Rand() * 0.2f + 0.75f;
    } else {
        if (atEdge) {
            m.pos.x = Rand() * 18; // just below the bottom
            m.pos.y = -1 - Rand() * 2;
        }
        m.vel.x = (Rand() - 0.5f) * 0.2f;
        m.vel.y = Rand() * 0.5f + 0.5f;
        m.alpha = Rand() * 0.35f + 0.35f;
    }
}

// The returned pointer goes stale if a later Hang makes the vector grow, so it must be used at
// once. No position is set here; TickForeground does that.
Ambience::Hanging* Ambience::Hang(ArtKit& kit, std::string_view name, Hanging h, float size, bool byWidth,
                                  int order) {
    const SpritePtr pic = kit.ArenaPiece(name);
    if (!pic) return nullptr;
    SpriteRenderer& sr = root.Get()->CreateChild(std::string(name)).AddSpriteRenderer();
    sr.SetSprite(pic);
    sr.SortingOrder = order;
    // `size` is the wanted width or height, and the other side follows in proportion. The negative
    // x scale below mirrors the piece for the right edge.
    const float w = size / (byWidth ? pic->Size().x : pic->Size().y);
    sr.Object().SetLocalScale({h.right ? -w : w, w, 1});
    h.t = &sr.Object();
    hangings.push_back(h);
    return &hangings.back();
}

} // namespace Quildor::Arena
