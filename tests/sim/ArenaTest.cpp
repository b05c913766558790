/*
 * Pins the integer geometry of the board: which cells a seat may place on, and where sides, canal,
 * lanes and bridges begin and end. The tables sit on or next to the borders, because these differ
 * in whether the edge itself belongs. Positions count 1000 to a cell, while CanPlace takes whole
 * cells.
 */
#include "sim/Arena.h"

#include <gtest/gtest.h>

namespace Quildor::Sim {
namespace {

// What CanPlace answers for one row, with the pocket of the cell's lane closed and open.
struct PlaceRow {
    int owner, row;
    bool closed, open;
};

TEST(ArenaCanPlace, RowsForBothSeats) {
    // Seat 1's rows are seat 0's mirrored through 31 - row, so the pocket 17..22 becomes 14..9.
    const PlaceRow rows[] = {
        // seat 0: own half 0..14, canal 15..16, pocket 17..22, beyond it never
        {0, 0, true, true},
        {0, 14, true, true},
        {0, 15, false, false},
        {0, 16, false, false},
        {0, 17, false, true},
        {0, 22, false, true},
        {0, 23, false, false},
        {0, 31, false, false},
        // seat 1: own half 17..31, pocket 9..14
        {1, 31, true, true},
        {1, 17, true, true},
        {1, 16, false, false},
        {1, 15, false, false},
        {1, 14, false, true},
        {1, 9, false, true},
        {1, 8, false, false},
        {1, 0, false, false},
    };
    for (const PlaceRow& r : rows) {
        // These columns are the two ends of each lane.
        for (int cx : {0, 8, 9, 17}) {
            const bool lane0 = cx < 9;
            EXPECT_EQ(Arena::CanPlace(r.owner, cx, r.row, false, false), r.closed)
                << "seat " << r.owner << " cell " << cx << "," << r.row << " pockets closed";
            // Only the pocket of the cell's own lane is open here, so an open answer cannot come
            // from the other one.
            EXPECT_EQ(Arena::CanPlace(r.owner, cx, r.row, lane0, !lane0), r.open)
                << "seat " << r.owner << " cell " << cx << "," << r.row << " own lane's pocket open";
        }
    }
}

TEST(ArenaCanPlace, EachLaneUsesItsOwnPocket) {
    // Column 8 is lane 0 (left pocket), column 9 lane 1 (right pocket).
    for (int owner : {0, 1}) {
        const int pocketRow = owner == 0 ? 17 : 14;
        EXPECT_TRUE(Arena::CanPlace(owner, 8, pocketRow, true, false));
        EXPECT_FALSE(Arena::CanPlace(owner, 8, pocketRow, false, true));
        EXPECT_TRUE(Arena::CanPlace(owner, 9, pocketRow, false, true));
        EXPECT_FALSE(Arena::CanPlace(owner, 9, pocketRow, true, false));
    }
}

TEST(ArenaCanPlace, RefusesCellsOffTheBoard) {
    // Both pockets are passed as open, so a refusal cannot come from a closed pocket.
    const int cells[][2] = {{-1, 5}, {18, 5}, {5, -1}, {5, 32}, {-100, -100}, {1000, 1000}};
    for (const auto& c : cells)
        for (int owner : {0, 1})
            EXPECT_FALSE(Arena::CanPlace(owner, c[0], c[1], true, true)) << c[0] << "," << c[1];
}

TEST(ArenaGeometry, SidesCanalAndLanes) {
    EXPECT_EQ(Arena::SideOf(14999), 0);
    // At 15000 and 17000 a point is on neither side, 2, yet not in the canal either, since InCanal
    // leaves out its edges.
    EXPECT_EQ(Arena::SideOf(15000), 2);
    EXPECT_EQ(Arena::SideOf(17000), 2);
    EXPECT_EQ(Arena::SideOf(17001), 1);
    EXPECT_FALSE(Arena::InCanal(15000));
    EXPECT_TRUE(Arena::InCanal(15001));
    EXPECT_TRUE(Arena::InCanal(16999));
    EXPECT_FALSE(Arena::InCanal(17000));
    EXPECT_EQ(Arena::LaneOf(8999), 0);
    EXPECT_EQ(Arena::LaneOf(9000), 1);
    EXPECT_TRUE(Arena::OnOwnSide(0, 14999));
    EXPECT_FALSE(Arena::OnOwnSide(0, 15000));
    EXPECT_TRUE(Arena::OnOwnSide(1, 17001));
    EXPECT_FALSE(Arena::OnOwnSide(1, 17000));
    EXPECT_EQ(Arena::MirrorY(0, 3000), 3000);
    EXPECT_EQ(Arena::MirrorY(1, 3000), 29000);
    EXPECT_EQ(Arena::Forward(0), 1);
    EXPECT_EQ(Arena::Forward(1), -1);
    EXPECT_EQ(Arena::CellCentre(0), 500);
    EXPECT_EQ(Arena::CellCentre(17), 17500);
}

TEST(ArenaGeometry, BridgeReachShrinksWithTheMargin) {
    struct Case {
        int x, margin, lane;
    };
    // Lane 0's bridge spans x 2000 to 5000 and lane 1's 13000 to 16000, ends included; -1 means no
    // bridge. A margin comes off the ends: 5000 - 300 = 4700 still counts, 4701 does not.
    const Case cases[] = {
        {5000, 0, 0},   {5001, 0, -1},   {2000, 0, 0},    {1999, 0, -1},    {3500, 0, 0},
        {14500, 0, 1},  {13000, 0, 1},   {16000, 0, 1},   {16001, 0, -1},   {9000, 0, -1},
        {4700, 300, 0}, {4701, 300, -1}, {13300, 300, 1}, {13299, 300, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arena::BridgeAt(c.x, c.margin), c.lane) << c.x << " margin " << c.margin;
}

TEST(ArenaGeometry, InSquareExcludesItsEdges) {
    EXPECT_TRUE(Arena::InSquare(9000, 3000, 9000, 3000, 2000));
    // Both axes are 1999 from the centre here, just under the half side of 2000; a distance of
    // 2000 on one axis is already outside.
    EXPECT_TRUE(Arena::InSquare(10999, 1001, 9000, 3000, 2000));
    EXPECT_FALSE(Arena::InSquare(11000, 3000, 9000, 3000, 2000));
    EXPECT_FALSE(Arena::InSquare(9000, 1000, 9000, 3000, 2000));
}

} // namespace
} // namespace Quildor::Sim
