#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FramebufferProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OffscreenGl.h"
#include "tools/matchshot/MatchStage.h"

namespace Quildor::Tools {
namespace {

using Rgb = std::array<int, 3>;
using Testing::Distance;
constexpr int W = 360, H = 640;

// Offscreen pictures of a bot match on the arena, read back at sample pixels.
struct BodiesShot : Testing::OffscreenGl<W, H> {
    // The median colour of a 5 by 5 block, so that a drifting mote does not decide what it shows.
    static Rgb Block(Engine::Vec2 p) { return Testing::MedianColour(*renderer, p, 5); }
};

TEST_F(BodiesShot, StandingTowersStandOverTheBoardInTheirSidesColours) {
    for (int seat : {0, 1}) {
        Testing::LogCapture log;
        MatchStage stage(W, H, {.Seat = seat});
        stage.PlayTo(150);
        // Where to look: the middle of a tower's body, and its roof left of the sheen.
        struct Spot {
            int id;
            bool bottom;
            Engine::Vec2 body, roof;
        };
        std::vector<Spot> spots;
        for (const auto& t : stage.Bodies().Towers()) {
            ASSERT_FALSE(t.Down());
            const float roof = t.captain ? 3.05f : 2.5f;
            spots.push_back(
                {t.id, t.pos.y < 16, stage.Pixel(t.pos, 1), stage.Pixel({t.pos.x - 0.5f, t.pos.y}, roof)});
        }
        ASSERT_EQ(spots.size(), 6u);
        renderer->Render(stage.Scene(), stage.Camera());
        std::vector<Rgb> body, roof;
        for (const Spot& s : spots) {
            body.push_back(Block(s.body));
            roof.push_back(Block(s.roof));
        }
        // The same frame without the bodies and the effects: the bare board under its lights.
        stage.Bodies().Root()->SetActive(false);
        stage.Fx().Root()->SetActive(false);
        renderer->Render(stage.Scene(), stage.Camera());
        for (size_t i = 0; i < spots.size(); ++i) {
            const std::string at = "seat " + std::to_string(seat) + ", tower " + std::to_string(spots[i].id);
            EXPECT_GT(Distance(body[i], Block(spots[i].body)), 60) << at;
            // The local side sits at the bottom in blue; the other side's at the top in red.
            const Rgb c = roof[i];
            if (spots[i].bottom) {
                EXPECT_GT(c[2], c[0] + 60) << at;
            } else {
                EXPECT_GT(c[0], c[2] + 60) << at;
            }
            EXPECT_EQ(spots[i].bottom, stage.Bodies().ById().Find(spots[i].id)->own) << at;
        }
    }
}

TEST_F(BodiesShot, AFallenTowerLeavesRubbleWhereItStood) {
    Testing::LogCapture log;
    MatchStage stage(W, H, {.Seat = 0});
    ASSERT_TRUE(stage.PlayToTowerFall());
    for (int i = 0; i < 30; ++i) stage.Step();
    const Arena::Bodies::Body* ruin = nullptr;
    for (const auto& t : stage.Bodies().Towers())
        if (t.ruined) ruin = &t;
    ASSERT_TRUE(ruin);
    const Engine::Vec2 slab = stage.Pixel(ruin->pos, 0.6f),
                       roof = stage.Pixel({ruin->pos.x - 0.5f, ruin->pos.y}, 2.5f);
    renderer->Render(stage.Scene(), stage.Camera());
    const Rgb rubble = Block(slab), above = Block(roof);
    stage.Bodies().Root()->SetActive(false);
    stage.Fx().Root()->SetActive(false);
    renderer->Render(stage.Scene(), stage.Camera());
    // The heap's cool grey stone where the warm board shows without it.
    const Rgb board = Block(slab);
    EXPECT_GT(Distance(rubble, board), 30);
    EXPECT_GE(rubble[2], rubble[0]);
    EXPECT_GT(board[0], board[2] + 20);
    // No roof in its side's colour any more: above the heap is the board.
    EXPECT_LT(Distance(above, Block(roof)), 30);
}

} // namespace
} // namespace Quildor::Tools
