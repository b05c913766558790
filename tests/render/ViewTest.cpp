/*
 * Checks how View turns simulation positions into tiles, cells, world points, draw orders and
 * colours. View::Flip is shared state that selects the seat, so the tests of tiles and cells set
 * it before they convert. Tiles and Cell must undo each other under either seat.
 */
#include "render/View.h"

#include <gtest/gtest.h>

#include "tests/support/FlipGuard.h"

namespace Quildor::Arena {
namespace {

struct ViewFixture : ::testing::Test {
    Testing::FlipGuard seat; // the tests seat the player as they need
};

TEST_F(ViewFixture, TilesMirrorThroughTheCentreForSeatOne) {
    struct Case {
        bool flip;
        int simX, simY;
        Vec2 tiles;
    };
    // A tile is 1000 units and the board is 18 by 32, so the flip gives 18 - 3.5 = 14.5 and 32 -
    // 6.5 = 25.5.
    const Case cases[] = {
        {false, 0, 0, {0, 0}},
        {true, 0, 0, {18, 32}},
        {false, 9000, 16000, {9, 16}},
        {true, 9000, 16000, {9, 16}},
        {false, 3500, 6500, {3.5f, 6.5f}},
        {true, 3500, 6500, {14.5f, 25.5f}},
        {false, 18000, 32000, {18, 32}},
        {false, 1, 0, {0.001f, 0}},
    };
    for (const auto& c : cases) {
        View::Flip = c.flip;
        EXPECT_EQ(View::Tiles(c.simX, c.simY), c.tiles) << c.simX << "," << c.simY << " flip " << c.flip;
    }
}

TEST_F(ViewFixture, CellFloorsInTheSimulationsOrientation) {
    struct Case {
        bool flip;
        Vec2 tiles;
        Vec2i cell;
    };
    // -0.25 goes down to -1, where a cast would give 0. Huge values are held to a million either
    // way, as converting them to int would be undefined.
    const Case cases[] = {
        {false, {17.999f, 31.999f}, {17, 31}},
        {true, {17.999f, 31.999f}, {0, 0}},
        {false, {0, 0}, {0, 0}},
        {true, {17.5f, 31.5f}, {0, 0}},
        {false, {-0.25f, 3.5f}, {-1, 3}},
        {false, {1e30f, -1e30f}, {1000000, -1000000}},
    };
    for (const auto& c : cases) {
        View::Flip = c.flip;
        EXPECT_EQ(View::Cell(c.tiles), c.cell) << c.tiles.x << "," << c.tiles.y << " flip " << c.flip;
    }
    // Cell undoes Tiles for every cell centre, whichever seat is local.
    for (bool flip : {false, true}) {
        View::Flip = flip;
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 32; ++y)
                ASSERT_EQ(View::Cell(View::Tiles(x * 1000 + 500, y * 1000 + 500)), (Vec2i{x, y}));
    }
}

TEST_F(ViewFixture, OrderRoundsTheSinglePrecisionProductHalfToEven) {
    struct Case {
        float y;
        bool air;
        int order;
    };
    // The order falls by 100 for each tile of y, and air adds 10000: 10000 - 500 = 9500 at y 5.
    const Case cases[] = {
        {0.125f, false, -12}, // 12.5 goes to the even 12
        {0.375f, false, -38}, // 37.5 goes to 38
        {0.135f, false, -14}, // the float product is just above 13.5
        {5, true, 9500},      {0, false, 0},      {32, false, -3200},
        {32, true, 6800},     {0.004f, false, 0}, {-0.5f, false, 50},
    };
    for (const auto& c : cases) EXPECT_EQ(View::Order(c.y, c.air), c.order) << c.y << " air " << c.air;
}

TEST_F(ViewFixture, WorldForeshortensDepthAndLiftsHeight) {
    EXPECT_NEAR(View::World(Vec2{0, 0}, 1).y, 0.6428f, 1e-4f);
    EXPECT_NEAR(View::World(Vec2{0, 1}).y, 0.7660f, 1e-4f);
    EXPECT_EQ(View::World(Vec3{2, 1, 1}), View::World(Vec2{2, 1}, 1));
    Vec3 w = View::World(Vec2{4.5f, 20}, 3);
    EXPECT_EQ(w.x, 4.5f);
    EXPECT_EQ(w.z, 0);
    // Height and depth both end up in world y, so the way back is checked at height 0, where y
    // comes from depth alone.
    Vec2 back = View::FromWorld(View::World(Vec2{4.5f, 20}));
    EXPECT_NEAR(back.x, 4.5f, 1e-5f);
    EXPECT_NEAR(back.y, 20, 1e-4f);
}

TEST_F(ViewFixture, ColoursOfSidesAndHex) {
    // Each byte is divided by 255: 7A is 122, which gives 0.478.
    Color c = View::Hex(0xFF7AB0, 0.6f);
    EXPECT_NEAR(c.r, 1, 1e-6f);
    EXPECT_NEAR(c.g, 0.478f, 1e-3f);
    EXPECT_NEAR(c.b, 0.690f, 1e-3f);
    EXPECT_EQ(c.a, 0.6f);
    EXPECT_EQ(View::Hex(0x000000).a, 1);
    EXPECT_EQ(View::Team(true), View::Own);
    EXPECT_EQ(View::Team(false), View::Enemy);
}

} // namespace
} // namespace Quildor::Arena
