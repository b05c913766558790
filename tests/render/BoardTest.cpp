/*
 * Checks the board's scene objects, its placement overlay and its cursor without drawing anything,
 * by reading the renderers and the mask texture. ShowPlacement takes the match state and sets the
 * border lines, the mask and the direction of the fade; Tick then moves the fade and the pulses
 * along with the time it is given. Expected positions start in the simulation's orientation and go
 * through the view, which turns the 18 by 32 tile board around when View::Flip is set. That flag
 * and the mask texture are shared by all boards, so what a test reads depends on the latest
 * writer.
 */
#include "render/Board.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/gfx/NullAssetLoader.h"
#include "engine/gfx/Scene.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Match.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Arena {
namespace {

using Engine::SceneObject;
using Engine::SpriteRenderer;
using Engine::Vec2;
using Engine::Vec3;

// A match needs a deck for each seat; no test here looks at the cards themselves.
const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};

// A match in which `owner` may place in the pockets asked for: the other seat's guard towers of
// those lanes are gone.
Sim::Match WithPockets(int owner, bool open0, bool open1) {
    // Clearing the ids directly saves playing a match until the towers fall. An id of 0 means that
    // the tower is gone, and index 0 belongs to the lane at low x in the simulation's orientation,
    // whichever seat owns the pocket.
    Sim::Match m(7, Deck0, Deck1);
    auto& guards = m.Players[static_cast<size_t>(1 - owner)].GuardIds;
    if (open0) guards[0] = 0;
    if (open1) guards[1] = 0;
    return m;
}

// Members are built in the order they are declared, and two of them depend on it: the kit takes
// the loader, and the world object lives in the scene. Each must stay below what it uses.
struct BoardFixture : ::testing::Test {
    Engine::NullAssetLoader none;
    ArtKit kit{none};
    Engine::Scene scene;
    SceneObject& world = scene.Create("World");

    Testing::FlipGuard seat; // the tests seat the player as they need

    // The alpha byte of the mask texel whose centre is nearest to a displayed tile position.
    static int MaskAlpha(float x, float y) {
        // The mask has two texels to a tile and starts one tile outside the board, so x must be at
        // least -1. For x = 5.25 this gives floor(6.25 * 2) = 12, and the centre of texel 12 is
        // 12.5 / 2 - 1 = 5.25 again.
        int j = static_cast<int>(std::floor((x + 1) * 2)), i = static_cast<int>(std::floor((y + 1) * 2));
        return Board::MaskTexture()->PixelBytes(j, i)[3];
    }
};

// Compares the overlay's rule with the simulation's for every cell, both seats and all four pocket
// states. If the two drifted apart, the player would see a cell as open that the match refuses, or
// the other way round.
TEST_F(BoardFixture, ForbiddenCellsAreExactlyThoseTheRulesRefuse) {
    for (int owner = 0; owner < 2; ++owner)
        for (int pockets = 0; pockets < 4; ++pockets) {
            // The counter's two low bits are the two pockets: 1 opens only the first, 2 only the
            // second and 3 both.
            const bool open0 = pockets & 1, open1 = pockets & 2;
            for (int cx = 0; cx < Sim::Arena::CellsX; ++cx)
                for (int cy = 0; cy < Sim::Arena::CellsY; ++cy)
                    ASSERT_EQ(Board::Forbidden(owner, open0, open1, cx, cy),
                              !Sim::Arena::CanPlace(owner, cx, cy, open0, open1))
                        << "owner " << owner << " pockets " << pockets << " cell " << cx << "," << cy;
        }
}

struct Segment {
    int ax, ay, bx, by; // milli-tiles, in the simulation's orientation
};

// The lines must come out merged and in a fixed order, because each is looked up by its index:
// horizontal ones first, by rising y, then the vertical one.
TEST_F(BoardFixture, BorderLinesFollowTheBoundaryThroughTheMirror) {
    struct Case {
        int owner;
        bool open0, open1;
        std::vector<Segment> lines;
    };
    // Seat 0's left pocket covers x 0 to 9 and y 17 to 23. It adds three lines and not four, as
    // its outer side is the edge of the board. With both pockets open, the side they share at x 9
    // has allowed cells on both sides and vanishes, and the halves at y 17 and y 23 join into
    // full-width lines.
    const std::vector<Case> cases = {
        {0, false, false, {{0, 15000, 18000, 15000}}},
        {0,
         true,
         false,
         {{0, 15000, 18000, 15000},
          {0, 17000, 9000, 17000},
          {0, 23000, 9000, 23000},
          {9000, 17000, 9000, 23000}}},
        {0, true, true, {{0, 15000, 18000, 15000}, {0, 17000, 18000, 17000}, {0, 23000, 18000, 23000}}},
        {1, false, false, {{0, 17000, 18000, 17000}}},
        {1,
         true,
         false,
         {{0, 9000, 9000, 9000},
          {0, 15000, 9000, 15000},
          {0, 17000, 18000, 17000},
          {9000, 9000, 9000, 15000}}},
        {1, true, true, {{0, 9000, 18000, 9000}, {0, 15000, 18000, 15000}, {0, 17000, 18000, 17000}}},
    };
    for (bool flip : {false, true}) {
        View::Flip = flip;
        for (const auto& c : cases) {
            Board board(world, kit);
            board.ShowPlacement(WithPockets(c.owner, c.open0, c.open1), c.owner, false);
            // Must hold before the loop, which dereferences one renderer for each expected line.
            ASSERT_EQ(board.EdgeCount(), static_cast<int>(c.lines.size())) << c.owner << c.open0 << c.open1;
            for (size_t k = 0; k < c.lines.size(); ++k) {
                const Segment& s = c.lines[k];
                // The expected ends pass through the view, so the same list serves both
                // orientations.
                const Vec3 a = View::World(View::Tiles(s.ax, s.ay)), b = View::World(View::Tiles(s.bx, s.by));
                const SpriteRenderer& e = *board.EdgeRenderer(static_cast<int>(k));
                const Vec3 mid = e.Object().LocalPosition();
                EXPECT_NEAR(mid.x, (a.x + b.x) / 2, 1e-4) << k;
                EXPECT_NEAR(mid.y, (a.y + b.y) / 2, 1e-4) << k;
                // The line is centred on its segment, so the extra 0.3 reaches 0.15 past each end
                // and closes the corners. The length is measured after the view has scaled y: a
                // side from y 17 to 23 is 6 * View::Depth + 0.3 long, not 6.3.
                EXPECT_NEAR(e.GetSize().x, (b - a).XY().Length() + 0.3f, 1e-4) << k;
                EXPECT_FLOAT_EQ(e.GetSize().y, 0.55f);
                // In the mirrored view a line from x 0 to 18 runs from 18 to 0, so its angle is pi
                // and not 0.
                EXPECT_NEAR(e.Object().LocalRotation(), std::atan2(b.y - a.y, b.x - a.x), 1e-5) << k;
                EXPECT_EQ(e.Mode, Engine::DrawMode::Sliced);
            }
        }
    }
    // Concretely: the local player in seat 1 sees the line beyond its own half at the same place
    // on screen as the player in seat 0, and its left pocket on the right of the screen.
    View::Flip = true;
    Board board(world, kit);
    board.ShowPlacement(WithPockets(1, true, false), 1, false);
    const Vec3 pocketSide = board.EdgeRenderer(3)->Object().LocalPosition(); // x = 9 from 9 to 15
    EXPECT_FLOAT_EQ(pocketSide.x, 9);
    // The side's middle is y = 12, which the mirror takes to 32 - 12 = 20. In the same way the far
    // line's middle goes from 4.5, 9 to 13.5, 23.
    EXPECT_NEAR(pocketSide.y, 20 * View::Depth, 1e-4);
    const Vec3 far = board.EdgeRenderer(0)->Object().LocalPosition(); // y = 9 over columns 0..8
    EXPECT_NEAR(far.x, 13.5f, 1e-4);
    EXPECT_NEAR(far.y, 23 * View::Depth, 1e-4);
}

// The mask is blurred, so exact values can be asked for only well away from a boundary; near one
// the test allows a range.
TEST_F(BoardFixture, MaskIsOpaqueDeepInsideAndClearDeepOutsideTheForbiddenArea) {
    struct Case {
        const char* what;
        int owner;
        bool open0, open1, flip;
        float x, y;    // displayed tiles
        int low, high; // the alpha byte's range
    };
    // The positions end in .25 or .75 because those are texel centres. The canal between two open
    // pockets is a forbidden strip only two tiles deep, from y 15 to 17, so the blur reaches its
    // middle from both sides and keeps it just short of opaque.
    const Case cases[] = {
        {"far half", 0, false, false, false, 5.25f, 25.25f, 255, 255},
        {"near half", 0, false, false, false, 5.25f, 5.25f, 0, 0},
        {"canal between open pockets", 0, true, true, false, 9.25f, 16.25f, 200, 254},
        {"open left pocket", 0, true, false, false, 4.25f, 20.25f, 0, 0},
        {"closed right pocket", 0, true, false, false, 13.25f, 20.25f, 255, 255},
        {"beyond the far edge, fading", 0, false, false, false, 9.25f, 32.75f, 1, 200},
        {"beyond the near edge", 0, false, false, false, 9.25f, -0.75f, 0, 0},
        {"seat 1 far half on top", 1, false, false, true, 5.25f, 25.25f, 255, 255},
        {"seat 1 own half below", 1, false, false, true, 5.25f, 5.25f, 0, 0},
        {"seat 1 left pocket on the right", 1, true, false, true, 13.75f, 20.25f, 0, 0},
        {"seat 1 closed right pocket on the left", 1, true, false, true, 4.25f, 20.25f, 255, 255},
        {"seat 1 unmirrored has its own half on top", 1, false, false, false, 5.25f, 25.25f, 0, 0},
    };
    for (const auto& c : cases) {
        View::Flip = c.flip;
        Board board(world, kit);
        board.ShowPlacement(WithPockets(c.owner, c.open0, c.open1), c.owner, false);
        EXPECT_GE(MaskAlpha(c.x, c.y), c.low) << c.what;
        EXPECT_LE(MaskAlpha(c.x, c.y), c.high) << c.what;
    }
    // At the board's side edge the dimming fades out over a tile, softened by the blur.
    View::Flip = false;
    Board board(world, kit);
    board.ShowPlacement(WithPockets(0, false, false), 0, false);
    // These are neighbouring texels on either side of x = 0: column 1 lies in the margin outside
    // the board and column 2 is the first one inside.
    const int edge = MaskAlpha(-0.25f, 25.25f), inside = MaskAlpha(0.25f, 25.25f);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, inside);
    // This is the texel at 5.25, 25.25. Its colour is plain white, as the mask lives in alpha
    // alone and the renderer's tint supplies the dark colour.
    EXPECT_EQ(Board::MaskTexture()->PixelBytes(12, 52), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST_F(BoardFixture, MaskIsRebuiltOnlyWhenItsKeyChanges) {
    Board board(world, kit);
    const Sim::Match closed = WithPockets(0, false, false), left = WithPockets(0, true, false);
    board.ShowPlacement(closed, 0, false);
    // Building the same mask twice gives the same pixels, so only the version can show that no
    // work was done.
    const auto built = Board::MaskTexture()->Version();
    board.ShowPlacement(closed, 0, true); // a spell hides the overlay and keeps the mask
    board.ShowPlacement(closed, 0, false);
    EXPECT_EQ(Board::MaskTexture()->Version(), built);
    board.ShowPlacement(left, 0, false);
    EXPECT_GT(Board::MaskTexture()->Version(), built);
    EXPECT_EQ(MaskAlpha(4.25f, 20.25f), 0);

    // The texture is shared: a second board's mask must not be shown by the first one.
    Board other(world, kit);
    other.ShowPlacement(closed, 0, false);
    EXPECT_EQ(MaskAlpha(4.25f, 20.25f), 255);
    // This board's own state has not changed since its last call. If it compared only against
    // that, it would skip the rebuild and go on showing the other board's closed pocket.
    board.ShowPlacement(left, 0, false);
    EXPECT_EQ(MaskAlpha(4.25f, 20.25f), 0);
}

// Tick is given the current time and works out the step itself. A step of 0.05 seconds moves the
// fade by a third, so a full fade takes 0.15 seconds, and the direction can change at any point
// along the way.
TEST_F(BoardFixture, OverlayFadesOverAFifthOfASecondWorthOfFrames) {
    Board board(world, kit);
    const Sim::Match m = WithPockets(0, false, false);
    const SpriteRenderer& dim = *board.Overlay();
    board.Tick(0); // the first tick never advances the fade
    board.ShowPlacement(m, 0, false);
    EXPECT_FALSE(dim.Enabled);
    board.Tick(0); // nor does a second tick at the same time
    EXPECT_EQ(board.Shown(), 0);
    board.Tick(0.05f);
    EXPECT_NEAR(board.Shown(), 1.0f / 3, 1e-5);
    EXPECT_TRUE(dim.Enabled);
    // Shown moves linearly, while the tint follows the eased value: t * t * (3 - 2t) at one third
    // is 1/9 * 7/3 = 7/27. Times the full strength of 0.5, that is an alpha of about 0.13.
    const float s = 7.0f / 27; // smoothstep of one third
    EXPECT_NEAR(dim.Tint.a, s * 0.5f, 1e-5);
    EXPECT_EQ(dim.Tint.r, Board::DimColor.r);
    board.Tick(0.01f); // time went backwards
    EXPECT_NEAR(board.Shown(), 1.0f / 3, 1e-5);
    // The capped step of 0.1 adds two thirds to the third already there, which just completes the
    // fade.
    board.Tick(5); // a long stall counts as a tenth of a second
    EXPECT_NEAR(board.Shown(), 1, 1e-5);
    EXPECT_NEAR(dim.Tint.a, 0.5f, 1e-5);
    ASSERT_EQ(board.EdgeCount(), 1);
    // Renderers beyond the current number of lines still exist but are switched off, so they can
    // be asked for without a null check here.
    EXPECT_TRUE(board.EdgeRenderer(0)->Enabled);
    EXPECT_FALSE(board.EdgeRenderer(1)->Enabled);
    // The pulse follows the time itself and not the capped step. It swings between 0.56 and 1, and
    // at time 5 it is about 0.96.
    EXPECT_NEAR(board.EdgeRenderer(0)->Tint.a, std::sin(5 * 4.2f) * 0.22f + 0.78f, 1e-5);

    board.HidePlacement();
    board.Tick(5.05f);
    EXPECT_NEAR(board.Shown(), 2.0f / 3, 1e-5);
    board.ShowPlacement(m, 0, false); // turning back mid-fade starts from where it is
    board.Tick(5.1f);
    EXPECT_NEAR(board.Shown(), 1, 1e-5);
    board.ShowPlacement(m, 0, true); // a spell fades it out
    // The first tick leaves one third and the second would go below zero. The value is clamped,
    // which is why exactly 0 can be expected and the renderers switch off.
    board.Tick(5.2f);
    board.Tick(5.3f);
    EXPECT_EQ(board.Shown(), 0);
    EXPECT_FALSE(dim.Enabled);
    EXPECT_FALSE(board.EdgeRenderer(0)->Enabled);
}

TEST_F(BoardFixture, LanternGlowsPulse) {
    Board board(world, kit);
    board.Tick(1);
    // A set drops equal values, so its size tells how many glows differ in brightness at one
    // moment. Glows pulsing in step would leave a single value.
    std::set<float> alphas;
    for (size_t i = 0; i < board.Root()->ChildCount(); ++i) {
        const SceneObject& c = board.Root()->Child(i);
        if (c.Name() != "lantern-glow") continue;
        EXPECT_GE(c.Renderer()->Tint.a, 0.2f - 1e-6f);
        EXPECT_LE(c.Renderer()->Tint.a, 0.36f + 1e-6f);
        alphas.insert(c.Renderer()->Tint.a);
    }
    EXPECT_GT(alphas.size(), 9u); // every row has its own phase
}

// A cell is named by its lower corner in the simulation, so its centre is half a tile further on.
// Mirrored, cell 4, 20 goes from 4.5, 20.5 to 18 - 4.5 = 13.5 and 32 - 20.5 = 11.5.
TEST_F(BoardFixture, CursorSitsOnTheCellCentreThroughTheMirror) {
    struct Case {
        bool flip;
        Vec2i cell;
        Vec2 tiles;
    };
    const Case cases[] = {
        {false, {0, 0}, {0.5f, 0.5f}}, {true, {0, 0}, {17.5f, 31.5f}}, {true, {4, 20}, {13.5f, 11.5f}}};
    for (const auto& c : cases) {
        View::Flip = c.flip;
        Board board(world, kit);
        board.Cursor(c.cell, true);
        const SpriteRenderer& r = *board.CursorRenderer();
        EXPECT_TRUE(r.Enabled);
        EXPECT_FLOAT_EQ(r.Object().LocalPosition().x, c.tiles.x);
        EXPECT_FLOAT_EQ(r.Object().LocalPosition().y, c.tiles.y * View::Depth);
        // The flag passed to Cursor picks the colour: warm for true, red for false, with the same
        // alpha.
        EXPECT_EQ(r.Tint, (Color{1, 0.9f, 0.7f, 0.4f}));
        EXPECT_FLOAT_EQ(r.Object().LocalScale().x, 1); // the soft disc is two tiles across
        EXPECT_FLOAT_EQ(r.Object().LocalScale().y, View::Depth);
        board.Cursor(c.cell, false);
        EXPECT_EQ(r.Tint, (Color{1, 0.3f, 0.25f, 0.4f}));
        // The cursor goes at once, with no tick in between, unlike the overlay, which fades.
        board.HidePlacement();
        EXPECT_FALSE(r.Enabled);
    }
}

// The names of the board's children show which way it was built. Each painting replaces only the
// pieces it covers, so a partly painted arena still gets the rest from code.
TEST_F(BoardFixture, FloorFallsBackStepByStepToTheCodeMadeOne) {
    auto picture = [](const char* name, float ppu) {
        return Engine::Sprite::Whole(std::make_shared<Engine::Texture>(64, 64), {0, 0}, ppu, {}, name);
    };
    struct Case {
        const char* what;
        std::vector<const char*> present;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    // A plate outranks everything, even a floor that is also present. A floor picture replaces the
    // ground and canal, and surroundings replace the surround and fence. The code-made lanterns
    // stay with either picture alone and go only when both are there.
    const std::vector<Case> cases = {
        {"nothing painted",
         {},
         {"surround", "fence", "ground", "canal", "bridge", "lantern", "no-go"},
         {"plate", "floor", "surroundings"}},
        {"plate",
         {"ArenaArt/plate", "ArenaArt/floor"},
         {"plate", "no-go", "border-light", "cursor"},
         {"surround", "fence", "floor", "ground", "lantern"}},
        {"floor alone",
         {"ArenaArt/floor"},
         {"surround", "fence", "floor", "lantern", "no-go"},
         {"ground", "canal", "surroundings"}},
        {"floor and surroundings",
         {"ArenaArt/floor", "ArenaArt/surroundings"},
         {"surroundings", "floor", "no-go"},
         {"surround", "fence", "lantern", "ground"}},
        {"surroundings alone",
         {"ArenaArt/surroundings"},
         {"surroundings", "ground", "lantern"},
         {"surround", "fence"}},
    };
    for (const auto& c : cases) {
        Testing::RecordingAssetLoader loader;
        for (const char* name : c.present) loader.Sprites[name] = picture(name, 32);
        ArtKit artKit(loader);
        Board board(world, artKit);
        std::set<std::string> names;
        // Only this board's own root is searched, so objects elsewhere under the shared world
        // cannot affect the result.
        for (size_t i = 0; i < board.Root()->ChildCount(); ++i) names.insert(board.Root()->Child(i).Name());
        for (const char* n : c.has) EXPECT_TRUE(names.count(n)) << c.what << ": " << n;
        for (const char* n : c.lacks) EXPECT_FALSE(names.count(n)) << c.what << ": " << n;
        if (SceneObject* plate = board.Root()->FindChild("plate")) {
            EXPECT_FLOAT_EQ(plate->LocalScale().x, 0.5f); // 32 pixels a unit, painted at 64 a tile
        }
        if (SceneObject* floor = board.Root()->FindChild("floor")) {
            EXPECT_FLOAT_EQ(floor->LocalScale().x, 18 / 2.0f); // the 64-pixel picture is 2 units
            // The picture is 2 units tall and must cover 32 tiles, hence 16, flattened by the
            // view's depth factor.
            EXPECT_FLOAT_EQ(floor->LocalScale().y, View::Depth * 16);
        }
        if (SceneObject* s = board.Root()->FindChild("surroundings")) {
            // The board's 18 tiles span 0.8565 of the picture's width. The picture is 2 units
            // wide, so the scale is 18 / 1.713, about 10.51, and its left edge lies 0.0711 of the
            // scaled width, about 1.49 tiles, left of x = 0.
            const float kx = 18 / (0.8565f * 2);
            EXPECT_FLOAT_EQ(s->LocalScale().x, kx);
            EXPECT_FLOAT_EQ(s->LocalPosition().x, 2 * -0.0711f * kx);
        }
    }
}

// The board lies under everything a match puts on it: effects on the ground, shadows and bodies
// draw over the floor, and the no-go overlay lies over the floor and under shadows and bodies.
// Only the side lanterns sort with the bodies, by depth.
TEST_F(BoardFixture, EveryPieceSortsInsideItsBand) {
    // These sets take the board through its different ways of being built, since each creates
    // other pieces with their own sorting orders.
    const std::vector<std::vector<const char*>> paintings = {{},
                                                             {"ArenaArt/plate"},
                                                             {"ArenaArt/floor"},
                                                             {"ArenaArt/surroundings"},
                                                             {"ArenaArt/floor", "ArenaArt/surroundings"}};
    const std::set<std::string> overlay = {"no-go", "border-light", "cursor"};
    for (const auto& present : paintings) {
        Testing::RecordingAssetLoader loader;
        for (const char* name : present)
            loader.Sprites[name] =
                Engine::Sprite::Whole(std::make_shared<Engine::Texture>(64, 64), {0, 0}, 32, {}, name);
        ArtKit artKit(loader);
        Board board(world, artKit);
        for (size_t i = 0; i < board.Root()->ChildCount(); ++i) {
            const SceneObject& piece = board.Root()->Child(i);
            // Reads the renderer without a check, so every direct child of the root must have one.
            const int order = piece.Renderer()->SortingOrder;
            const std::string what = piece.Name() + " with " + std::to_string(present.size()) + " paintings";
            // Matches the whole name, so a lantern's glow is not treated as a lantern and must
            // stay below the decals with the floor.
            if (piece.Name() == "lantern") {
                EXPECT_GT(order, View::RingOrder) << what;
            } else if (overlay.count(piece.Name())) {
                EXPECT_GE(order, View::OverlayOrder) << what;
                EXPECT_LT(order, View::ShadowOrder) << what;
            } else {
                EXPECT_LT(order, View::DecalOrder) << what;
            }
        }
    }
}

TEST_F(BoardFixture, CodeMadeFloorHasItsCanalBridgesAndLanterns) {
    Board board(world, kit);
    int lanterns = 0, bridges = 0, posts = 0;
    for (size_t i = 0; i < board.Root()->ChildCount(); ++i) {
        const SceneObject& c = board.Root()->Child(i);
        // Each comparison counts as 0 or 1. The names must match in full, which keeps the glows
        // out of the lantern count.
        lanterns += c.Name() == "lantern";
        bridges += c.Name() == "bridge";
        posts += c.Name() == "post";
    }
    EXPECT_EQ(lanterns, 18);
    EXPECT_EQ(bridges, 2);
    EXPECT_EQ(posts, 16);
    const SpriteRenderer& canal = *board.Root()->FindChild("canal")->Renderer();
    EXPECT_EQ(canal.Mode, Engine::DrawMode::Tiled);
    // The canal fills y 15 to 17, so its lower edge sits at 15 and its height is two tiles, both
    // scaled by depth. Tiled drawing repeats the water across that area instead of stretching it.
    EXPECT_FLOAT_EQ(canal.Object().LocalPosition().y, View::Depth * 15);
    EXPECT_EQ(canal.GetSize(), (Vec2{18.7f, View::Depth * 2}));
    // Both bridges share a name, and the lookup is expected to return the left one.
    const SceneObject& bridge = *board.Root()->FindChild("bridge");
    EXPECT_FLOAT_EQ(bridge.LocalPosition().x, 2); // the left bridge spans x 2 to 5
    const SceneObject& fence = *board.Root()->FindChild("fence");
    EXPECT_FLOAT_EQ(fence.LocalPosition().x, 9);
    EXPECT_FLOAT_EQ(fence.LocalScale().y, 32.7f * View::Depth);
}

// The board's objects hang under the world, so destroying it takes them away while the board still
// exists. Every call must then notice that and return without touching them, and so must the
// board's destructor when the test ends.
TEST_F(BoardFixture, ABoardWhoseSceneWasDestroyedDoesNothing) {
    Board board(world, kit);
    world.Destroy();
    scene.Collect();
    board.ShowPlacement(WithPockets(0, false, false), 0, false);
    board.Tick(1);
    board.Cursor({1, 1}, true);
    board.HidePlacement();
    EXPECT_EQ(board.Overlay(), nullptr);
    EXPECT_EQ(board.Root(), nullptr);
}

} // namespace
} // namespace Quildor::Arena
