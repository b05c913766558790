/*
 * Builds the arena floor once in the constructor, then animates the lantern glows and the no-go
 * overlay each frame. ShowPlacement and HidePlacement mainly set a target strength, and Tick moves
 * the shown strength towards it and applies it to the overlay and border lines. The mask texture
 * belongs to the process while the border lines belong to one board, so each side keeps its own
 * key to tell when it is out of date. Renderers are held as raw pointers into the scene, which is
 * why the public calls test Alive before using them.
 */
#include "render/Board.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Match.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::SpriteRenderer;

// The mask covers the 18 by 32 board and a margin of one tile on each side, at two texels a tile:
// (18 + 2) * 2 = 40 by (32 + 2) * 2 = 68.
constexpr int MaskTexels = Board::MaskW * Board::MaskH;

// The board's sorting orders, each inside the view's band it belongs to. What surrounds the board
// lies just under the ground; the water, banks, bridges and lantern glows stack in the board band
// in the order they are laid; the cursor and the border lines lie over the no-go overlay.
constexpr int SurroundOrder = View::GroundOrder - 12;
constexpr int SurroundingsOrder = View::GroundOrder - 10;
constexpr int FenceOrder = View::GroundOrder - 5;
constexpr int CanalOrder = View::BoardOrder + 1;
constexpr int BankOrder = View::BoardOrder + 2;
constexpr int BridgeShadowOrder = View::BoardOrder + 3;
constexpr int BridgeOrder = View::BoardOrder + 4;
constexpr int RailOrder = View::BoardOrder + 5;
constexpr int PostOrder = View::BoardOrder + 6;
constexpr int LanternGlowOrder = View::BoardOrder + 7;
constexpr int CursorOrder = View::OverlayOrder + 1;
constexpr int BorderOrder = View::OverlayOrder + 2;

// The overlay's texture and working buffers, shared by every board of the process. The key of
// the mask now in the texture is kept beside it, so that a board never shows a mask another board
// built after it.
struct MaskStore {
    Engine::TexturePtr tex;
    SpritePtr sprite;
    // a takes the raw mask and ends up with the blurred one; b holds the half-blurred step
    // between.
    std::array<float, MaskTexels> a{};
    std::array<float, MaskTexels> b{};
    int key = INT_MIN;
};

// Makes the texture and its sprite on the first call and returns the same ones afterwards, so
// overlays that hold the sprite see each later rebuild.
MaskStore& Mask() {
    static MaskStore store;
    if (!store.tex) {
        store.tex = std::make_shared<Engine::Texture>(Board::MaskW, Board::MaskH,
                                                      Engine::FilterMode::Bilinear, Engine::WrapMode::Clamp);
        store.sprite = Engine::Sprite::Whole(store.tex, {0, 0}, Board::MaskPerTile, {}, "no-go");
    }
    return store;
}

// There is no clamp here, so the input must already lie in 0..1; the averaged mask and the shown
// strength both do.
float Smooth(float s) {
    return s * s * (3 - 2 * s);
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

Board::Board(SceneObject& parent, ArtKit& kit) : kit(&kit) {
    SceneObject& board = parent.CreateChild("Board");
    // The handle must be set before the first call to Sprite or Quad, which create their children
    // through it.
    root = board.Handle();

    // A plate replaces the floor, surroundings and lanterns together, leaving just the overlay to
    // add. Its scale makes 64 of its pixels one tile: at 100 pixels per unit the factor is 1.5625.
    // Both axes get the same factor, so View::Depth is not applied to the picture.
    if (SpritePtr plate = kit.Plate()) {
        Sprite("plate", plate, View::GroundOrder)
            .Object()
            .SetLocalScale(Engine::Vec3{1, 1, 1} * (plate->PixelsPerUnit() / PlatePixelsPerTile));
        MakeOverlay();
        return;
    }
    SpritePtr surroundings = kit.OldSurroundings();
    if (!surroundings) {
        Quad("surround", {-6, -12, 30, 56}, {0.1f, 0.07f, 0.1f, 1}, SurroundOrder);
    } else {
        // The picture's board area (85.65 % of its width and 66.37 % of its height, 7.11 % and
        // 22.1 % in from its lower-left corner) covers the board.
        Engine::Vec2 s = surroundings->Size();
        // Scales the picture until its board area measures 18 tiles by 32 tiles of depth, then
        // shifts it so that this area starts at the origin. The size cancels out of the shift: x
        // is -0.0711 / 0.8565 * 18, about -1.49, for a picture of any width.
        float kx = 18 / (0.8565f * s.x), ky = View::Depth * 32 / (0.6637f * s.y);
        SceneObject& o = Sprite("surroundings", surroundings, SurroundingsOrder).Object();
        o.SetLocalScale({kx, ky, 1});
        o.SetLocalPosition({s.x * -0.0711f * kx, s.y * -0.221f * ky, 0});
    }
    // Reaches 0.35 tiles past the board on each side and lies under the ground, so only a rim of
    // it shows.
    if (!surroundings) Quad("fence", {-0.35f, -0.35f, 18.7f, 32.7f}, {0.24f, 0.15f, 0.1f, 1}, FenceOrder);

    if (SpritePtr floor = kit.Floor()) {
        Engine::Vec2 s = floor->Size();
        Sprite("floor", floor, View::GroundOrder)
            .Object()
            .SetLocalScale({18 / s.x, View::Depth * 32 / s.y, 1});
        // Side lanterns go with a painted floor only when there is no surroundings picture; the
        // code-made floor below gets them either way.
        if (!surroundings) DrawLanterns();
    } else {
        ProceduralFloor();
        DrawLanterns();
    }
    MakeOverlay();
}

// Uses the root without testing it, so it may run only while the board's object is alive, as it is
// throughout the constructor.
SpriteRenderer& Board::Sprite(std::string name, SpritePtr s, int order) {
    SpriteRenderer& r = root.Get()->CreateChild(std::move(name)).AddSpriteRenderer();
    r.SetSprite(std::move(s));
    r.SortingOrder = order;
    return r;
}

SpriteRenderer& Board::Quad(std::string name, Rect tiles, Color c, int order) {
    SpriteRenderer& r = Sprite(std::move(name), kit->Square, order);
    r.Tint = c;
    Place(r, tiles);
    return r;
}

// The position is the middle of the rectangle, and the one-unit Square makes the scale equal to
// the size. Depth is applied to y and to the height, so callers give plain tiles: the far bank,
// from y 17 with height 0.22, is centred at 17.11 * View::Depth.
void Board::Place(SpriteRenderer& sr, Rect tiles) {
    sr.Object().SetLocalPosition({tiles.x + tiles.w / 2, (tiles.y + tiles.h / 2) * View::Depth, 0});
    sr.Object().SetLocalScale({tiles.w, tiles.h * View::Depth, 1});
}

void Board::ProceduralFloor() {
    SpriteRenderer& ground = Sprite("ground", kit->GroundChecker, View::GroundOrder);
    ground.Mode = Engine::DrawMode::Tiled;
    // The ground gets its depth from the object's scale, which squeezes the checks with it. The
    // canal and bridges put the depth into the tiled size instead, so their pattern keeps its
    // proportions.
    ground.SetSize({18, 32});
    ground.Object().SetLocalScale({1, View::Depth, 1});

    for (int x : Sim::Arena::BridgeX)
        Quad("lane", {static_cast<float>(x) / 1000 - 1.4f, 1, 2.8f, 30}, {1, 0.92f, 0.75f, 0.07f},
             View::BoardOrder);

    SpriteRenderer& canal = Sprite("canal", kit->Water, CanalOrder);
    canal.Mode = Engine::DrawMode::Tiled;
    canal.SetSize({18.7f, View::Depth * 2});
    canal.Object().SetLocalPosition({-0.35f, View::Depth * 15, 0});

    // The canal runs from y 15 to 17. The banks lie just outside it, and the shade covers the last
    // 0.12 tiles of water below the far bank.
    Quad("bank", {-0.35f, 14.82f, 18.7f, 0.18f}, {0.45f, 0.42f, 0.46f, 1}, BankOrder);
    Quad("bank", {-0.35f, 17, 18.7f, 0.22f}, {0.5f, 0.47f, 0.52f, 1}, BankOrder);
    Quad("bank-shade", {-0.35f, 16.88f, 18.7f, 0.12f}, {0, 0, 0, 0.3f}, BankOrder);

    for (int x : Sim::Arena::BridgeX) {
        // BridgeX holds bridge centres in thousandths of a tile: a centre of 3500 would give a
        // left edge of 2 and a bridge from 2 to 5.
        const float c = static_cast<float>(x - 1500) / 1000; // the bridge's left edge
        Quad("bridge-shadow", {c - 0.1f, 14.55f, 3.2f, 2.7f}, {0, 0, 0, 0.35f}, BridgeShadowOrder);
        SpriteRenderer& bridge = Sprite("bridge", kit->Planks, BridgeOrder);
        bridge.Mode = Engine::DrawMode::Tiled;
        bridge.SetSize({3, View::Depth * 2.8f});
        bridge.Object().SetLocalPosition({c, View::Depth * 14.6f, 0});
        // The rails mirror each other: each stands 0.12 tiles outside the bridge's edge and 0.06
        // inside it.
        for (float r : {c - 0.12f, c + 3 - 0.06f}) {
            Quad("rail", {r, 14.5f, 0.18f, 3}, {0.3f, 0.19f, 0.11f, 1}, RailOrder);
            // Posts stand 0.95 tiles apart, starting at 14.5, 15.45, 16.4 and 17.35. Each is 0.08
            // wider than the rail, hence the shift of 0.04 to centre it.
            for (int k = 0; k < 4; ++k)
                Quad("post", {r - 0.04f, 14.5f + static_cast<float>(k) * 2.85f / 3, 0.26f, 0.22f},
                     {0.22f, 0.13f, 0.08f, 1}, PostOrder);
        }
    }
}

void Board::DrawLanterns() {
    for (int b = 0; b <= 8; ++b) {
        // Nine rows from 1.8 to 30.2, 3.55 tiles apart, with one lantern on each side.
        const float y = 1.8f + static_cast<float>(b) * 28.4f / 8;
        for (float x : {-0.12f, 18.12f}) {
            SpriteRenderer& glow = Sprite("lantern-glow", kit->Soft, LanternGlowOrder);
            glow.SetMaterial(kit->Additive);
            glow.Tint = {1, 0.62f, 0.25f, 0.35f};
            glow.Object().SetLocalPosition(View::World(Engine::Vec3{x, y, 0.9f}));
            glow.Object().SetLocalScale({2.2f, 2.2f, 2.2f});
            // The row and side go into the phase, so that neighbouring glows do not swell together
            // in Tick.
            lanternGlows.emplace_back(&glow, static_cast<float>(b) * 1.7f + x);

            SpriteRenderer& lantern = Sprite("lantern", kit->Lantern, View::Order(y, false));
            lantern.Object().SetLocalPosition(View::World(Engine::Vec3{x, y, 1.45f}));
            lantern.Object().SetLocalScale({0.9f, 0.9f, 0.9f});
        }
    }
}

void Board::MakeOverlay() {
    dim = &Sprite("no-go", Mask().sprite, View::OverlayOrder);
    // Moves the mask's corner out by its one-tile margin, so that texel edges meet the board's
    // tile edges.
    dim->Object().SetLocalPosition({-1, -View::Depth, 0});
    dim->Object().SetLocalScale({1, View::Depth, 1});
    dim->Enabled = false;
    // The lines are a fixed pool made once; BuildEdges places as many as it needs and Tick
    // switches them on.
    for (int k = 0; k < MaxEdges; ++k) {
        SpriteRenderer& e = Sprite("border-light", kit->GlowLine(), BorderOrder);
        e.Mode = Engine::DrawMode::Sliced;
        e.SetMaterial(kit->Additive);
        e.Enabled = false;
        edges.push_back(&e);
    }
    cursor = &Sprite("cursor", kit->Soft, CursorOrder);
    cursor->SetMaterial(kit->Additive);
    cursor->Enabled = false;
}

// Mask() makes the texture when there is none yet, so a call before the first board still returns
// one.
Engine::TexturePtr Board::MaskTexture() {
    return Mask().tex;
}

// Owner 0 may use rows 0 to 14 and, in an open lane, rows 17 to 22; the other owner has the mirror
// image, rows 17 and up and rows 9 to 14. Rows 15 and 16 are closed to both. Columns below 9
// follow open0, the rest open1: with only open0 set, owner 0 may use cell (4, 20) but not (12,
// 20).
bool Board::Forbidden(int owner, bool open0, bool open1, int cx, int cy) {
    const bool open = cx < 9 ? open0 : open1;
    if (owner == 0) {
        if (cy <= 14) return false;
        return !open || cy <= 16 || cy > 22;
    }
    if (cy > 16) return false;
    return !open || cy < 9 || cy > 14;
}

void Board::ShowPlacement(const Sim::Match& m, int owner, bool spell) {
    if (!dim || !Alive()) return;
    shownTarget = spell ? 0.0f : 1.0f;
    // A spell leaves the mask and lines as they are, so the overlay can fade out with its old
    // shape.
    if (spell) return;
    const bool open0 = m.PocketOpen(owner, 0), open1 = m.PocketOpen(owner, 1);
    // Packs all that the mask depends on into one number, for owners 0 and 1: owner 1 with only
    // the second pocket open and no flip gives 1 + 4 = 5.
    const int key = owner + 2 * open0 + 4 * open1 + 8 * View::Flip;
    // Both keys must match. The board's own key vouches for its border lines, the store's key for
    // the texture, which another board may have repainted since.
    if (key == maskKey && key == Mask().key) return;
    maskKey = key;
    BuildMask(owner, open0, open1);
    Mask().key = key;
    BuildEdges(owner, open0, open1);
}

void Board::BuildMask(int owner, bool open0, bool open1) {
    MaskStore& store = Mask();
    for (int i = 0; i < MaskH; ++i) {
        for (int j = 0; j < MaskW; ++j) {
            // The centre of the texel in tiles: column 0 lies at -0.75 and column 39 at 18.75.
            const float x = (static_cast<float>(j) + 0.5f) * 0.5f - 1;
            const float y = (static_cast<float>(i) + 0.5f) * 0.5f - 1;
            // Margin texels are clamped to the nearest board cell and take its answer, which the
            // fade below then weakens to 0.75 or 0.25.
            const Vec2i cell = View::Cell({std::clamp(x, 0.01f, 17.99f), std::clamp(y, 0.01f, 31.99f)});
            float d = Forbidden(owner, open0, open1, cell.x, cell.y) ? 1.0f : 0.0f;
            // Beyond the board the dimming fades out over one tile.
            const float e = std::max({x - 18, -x, y - 32, -y});
            if (e > 0) d *= std::clamp(1 - e, 0.0f, 1.0f);
            store.a[static_cast<size_t>(i * MaskW + j)] = d;
        }
    }
    auto at = [](int i, int j) { return static_cast<size_t>(i * MaskW + j); };
    // Each pass averages three texels along the rows into b, then three along the columns back
    // into a, so the result is in a again. Indices are clamped, which repeats the outermost texel.
    // Two passes turn a straight step from 0 to 1 into 1/9, 3/9, 6/9, 8/9, a soft edge two tiles
    // wide.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < MaskH; ++i)
            for (int j = 0; j < MaskW; ++j)
                store.b[at(i, j)] = (store.a[at(i, std::max(j - 1, 0))] + store.a[at(i, j)] +
                                     store.a[at(i, std::min(j + 1, MaskW - 1))]) /
                                    3;
        for (int i = 0; i < MaskH; ++i)
            for (int j = 0; j < MaskW; ++j)
                store.a[at(i, j)] = (store.b[at(std::max(i - 1, 0), j)] + store.b[at(i, j)] +
                                     store.b[at(std::min(i + 1, MaskH - 1), j)]) /
                                    3;
    }
    auto& bytes = store.tex->MutableBytes();
    for (size_t k = 0; k < static_cast<size_t>(MaskTexels); ++k) {
        const float a = Smooth(store.a[k]);
        // The colour stays white and only the alpha carries the mask, so Tick can set both colour
        // and strength through the tint.
        bytes[k * 4] = bytes[k * 4 + 1] = bytes[k * 4 + 2] = 255;
        bytes[k * 4 + 3] = static_cast<std::uint8_t>(std::nearbyint(a * 255));
    }
    // The bytes were changed in place, so the texture has to be told.
    store.tex->MarkChanged();
}

// Works in simulation cells and leaves the view to Edge. For owner 0 with only open0 set it makes
// four lines: the full width at y 15, half the width at y 17 and at y 23, and x 9 from y 17 to 23.
void Board::BuildEdges(int owner, bool open0, bool open1) {
    edgeCount = 0;
    auto forbidden = [&](int cx, int cy) { return Forbidden(owner, open0, open1, cx, cy); };
    // Rows of horizontal grid lines, then columns of vertical ones; each maximal run of cells whose
    // two sides differ becomes one line.
    for (int i = 1; i < Sim::Arena::CellsY; ++i) {
        int start = -1;
        // Runs one step past the last cell, where on is false, so a run that reaches the board's
        // side is closed too. The bounds test comes first and keeps the rule from being asked
        // about a cell off the board.
        for (int j = 0; j <= Sim::Arena::CellsX; ++j) {
            const bool on = j < Sim::Arena::CellsX && forbidden(j, i - 1) != forbidden(j, i);
            if (on && start < 0) start = j;
            if (!on && start >= 0) {
                Edge(start * 1000, i * 1000, j * 1000, i * 1000);
                start = -1;
            }
        }
    }
    for (int i = 1; i < Sim::Arena::CellsX; ++i) {
        int start = -1;
        for (int r = 0; r <= Sim::Arena::CellsY; ++r) {
            const bool on = r < Sim::Arena::CellsY && forbidden(i - 1, r) != forbidden(i, r);
            if (on && start < 0) start = r;
            if (!on && start >= 0) {
                Edge(i * 1000, start * 1000, i * 1000, r * 1000);
                start = -1;
            }
        }
    }
}

void Board::Edge(int ax, int ay, int bx, int by) {
    // Once the pool is used up, further lines are dropped.
    if (edgeCount >= static_cast<int>(edges.size())) return;
    SpriteRenderer& e = *edges[static_cast<size_t>(edgeCount++)];
    const Engine::Vec3 a = View::World(View::Tiles(ax, ay)), b = View::World(View::Tiles(bx, by));
    // Length and angle are taken after the change to world space, so they include whatever the
    // view does to the ends.
    const Engine::Vec2 d = (b - a).XY();
    e.Object().SetLocalPosition((a + b) * 0.5f);
    e.Object().SetLocalRotation(std::atan2(d.y, d.x));
    // The extra 0.3 pushes each end out by 0.15, a little more than the glow's 0.125-unit fade, so
    // lines still meet brightly at corners.
    e.SetSize({d.Length() + 0.3f, 0.55f});
}

void Board::Tick(float time) {
    if (!Alive()) return;
    // The glow swings between 0.20 and 0.36, replacing the alpha set when the lantern was made.
    for (auto& [glow, phase] : lanternGlows) glow->Tint.a = std::sin(time * 2.1f + phase) * 0.08f + 0.28f;

    // The first call, or a clock that has gone back, counts as no time passed. The cap of 0.1 s
    // keeps one long frame from finishing the 0.15 s fade at a stroke.
    const float dt = lastTick < 0 || time < lastTick ? 0.0f : std::min(time - lastTick, 0.1f);
    lastTick = time;
    if (!dim) return;
    const float step = dt / FadeTime;
    // min and max stop the step at the target, so the strength neither overshoots nor leaves 0..1.
    shown = shownTarget > shown ? std::min(shown + step, shownTarget) : std::max(shown - step, shownTarget);
    const float s = Smooth(shown);

    dim->Enabled = s > 0.001f;
    dim->Tint = WithAlpha(DimColor, s * DimStrength);
    // The lines pulse between 0.56 and 1 of full strength and fade along with the overlay.
    const float pulse = (std::sin(time * 4.2f) * 0.22f + 0.78f) * s;
    for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
        SpriteRenderer& e = *edges[static_cast<size_t>(k)];
        // Lines from edgeCount on may still hold places from an earlier mask and must stay off.
        e.Enabled = dim->Enabled && k < edgeCount;
        if (e.Enabled) e.Tint = WithAlpha(EdgeColor, pulse);
    }
}

// The overlay fades out over the next ticks, but the cursor goes at once. The mask and its key
// stay, so showing the same placement again needs no rebuild.
void Board::HidePlacement() {
    shownTarget = 0;
    if (cursor && Alive()) cursor->Enabled = false;
}

void Board::Cursor(Vec2i cell, bool valid) {
    if (!cursor || !Alive()) return;
    // Adding 500 moves from the cell's corner to its centre, at 1000 units a cell.
    cursor->Object().SetLocalPosition(View::World(View::Tiles(cell.x * 1000 + 500, cell.y * 1000 + 500)));
    cursor->Enabled = true;
    cursor->Tint = valid ? Color{1, 0.9f, 0.7f, 0.4f} : Color{1, 0.3f, 0.25f, 0.4f};
    // Makes the disc two tiles across whatever the sprite's own size; at its size of 2 units the
    // factor is 1.
    const float w = 2 / kit->Soft->Size().x;
    cursor->Object().SetLocalScale({w, w * View::Depth, 1});
}

// Null once the board's object is gone, since the stored pointer would then dangle.
SpriteRenderer* Board::Overlay() const {
    return Alive() ? dim : nullptr;
}

SpriteRenderer* Board::CursorRenderer() const {
    return Alive() ? cursor : nullptr;
}

// k is checked against the whole pool, not edgeCount, so the result may be a line not in use.
SpriteRenderer* Board::EdgeRenderer(int k) const {
    if (!Alive() || k < 0 || k >= static_cast<int>(edges.size())) return nullptr;
    return edges[static_cast<size_t>(k)];
}

} // namespace Quildor::Arena
