/*
 * Steps the stall scene frame by frame and checks its animation and its fit to the screen.
 * BuildStall sets up a scene directly, with or without sparkle spots, so no service reply is
 * needed. Frames then advance a clock, an ember timer, wobbling elements and a pool of motes,
 * which the tests read through the access helper.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Engine::Ui::Element;

// Where the stall's things stand now: its clock, every wobble's rotation and opacity, every
// mote's place and life.
std::vector<float> Pose(HomeRig& rig) {
    // The two clocks come first because the test below reads them by index. Motes add three values
    // each, so one spawned in between changes the length and breaks equality too.
    std::vector<float> out{Access::StallClock(rig.Home()), Access::EmberTimer(rig.Home())};
    for (const auto& w : Access::Wobbles(rig.Home())) {
        out.push_back(w.el->Style().Rotate);
        out.push_back(w.el->Style().Opacity);
    }
    for (const auto& m : Access::Motes(rig.Home())) {
        out.push_back(m.pos.x);
        out.push_back(m.pos.y);
        out.push_back(m.life);
    }
    return out;
}

TEST(HomeStall, TheStallsClocksWobblesAndMotesStandStillWhileHiddenAndOnTheCardsTab) {
    HomeRig rig;
    Access::BuildStall(rig.Home(), "Chests", {{{540, 700, 200, 1}}});
    rig.Frames(2);
    ASSERT_FALSE(Access::Motes(rig.Home()).empty());
    const std::vector<float> before = Pose(rig);
    EXPECT_NEAR(before[0], 2, 0.02f);

    rig.Home().Show(false);
    rig.Frames(1);
    // Compared exactly, without a tolerance: while hidden, nothing may advance even by one small
    // step.
    EXPECT_EQ(Pose(rig), before);

    rig.Home().Show(true);
    Access::ShowTab(rig.Home(), 1);
    rig.Frames(1);
    EXPECT_EQ(Access::StallClock(rig.Home()), before[0]);
    EXPECT_EQ(Access::EmberTimer(rig.Home()), before[1]);

    // Back on a stall the clock goes on from where it stood.
    Access::BuildStall(rig.Home(), "Chests");
    // Building a stall again must not reset the clock: from about 2 it reaches about 2.5.
    rig.Frames(0.5f);
    EXPECT_NEAR(Access::StallClock(rig.Home()), before[0] + 0.5f, 0.02f);
}

// A kind of -1 stands for no spot at all, 0 asks for warm sparkles and 1 for icy ones. Motes are
// told apart by their exact tint.
TEST(HomeStall, WithoutSparkleSpotsOnlyEmbersRiseAndASpotAddsIcyOrWarmSparklesAroundIt) {
    constexpr Engine::Color ember{1, 0.72f, 0.38f, 1}, icy{0.75f, 0.95f, 1, 1}, warm{1, 0.9f, 0.55f, 1};
    for (float kind : {-1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(kind);
        HomeRig rig;
        if (kind < 0)
            Access::BuildStall(rig.Home(), "Chests");
        else
            Access::BuildStall(rig.Home(), "Shop", {{{300, 600, 100, kind}}});
        int embers = 0, icySeen = 0, warmSeen = 0;
        for (int i = 0; i < 600; ++i) {
            rig.Frame(1.0f / 60);
            for (const auto& m : Access::Motes(rig.Home())) {
                // Spent motes stay in the pool, so they are passed over.
                if (m.life <= 0) continue;
                const Engine::Color c = m.el->Style().ImageTint;
                if (c == ember) {
                    ++embers;
                    continue;
                }
                icySeen += c == icy;
                warmSeen += c == warm;
                // Within the spot's spread, drifting at most 12 a second sideways and 20 up.
                EXPECT_LE(std::abs(m.pos.x - 300), 30 + 12 + 0.5f);
                // Smaller y is higher. The upper limit, 600 - 25 - 20 - 0.5 = 554.5, leaves room
                // for the rise; the lower one, 620.5, needs none because sparkles never sink.
                EXPECT_GE(m.pos.y, 600 - 25 - 20 - 0.5f);
                EXPECT_LE(m.pos.y, 600 + 20 + 0.5f);
            }
        }
        EXPECT_GT(embers, 0);
        // Checked both ways: the right colour must appear, and the other must not.
        EXPECT_EQ(icySeen > 0, kind > 0);
        EXPECT_EQ(warmSeen > 0, kind == 0);
    }
}

TEST(HomeStall, TheSceneFillsTheContentAreaWithoutScrollingAndRefitsWhenItShrinks) {
    HomeRig rig;
    Access::BuildStall(rig.Home(), "Chests");
    rig.Frame();
    Element* scene = Access::Scene(rig.Home());
    ASSERT_NE(scene, nullptr);
    auto& content = Access::Content(rig.Home());
    const float tall = content.Size().y;
    EXPECT_FLOAT_EQ(scene->Style().MinHeight.Value, tall - 2);
    EXPECT_EQ(content.MaxScrollOffset(), 0);

    // A screen of another shape: the page is as high as its aspect gives.
    rig.Panel().SetScreen(1080, 2160);
    // A height of 2160 over a width of 1080 is a ratio of 2, taller than the starting page; 2000
    // over 1200 is about 1.67, shorter. The scene must follow both ways, staying 2 below the
    // content's height.
    rig.Frame();
    rig.Frame();
    EXPECT_GT(content.Size().y, tall);
    EXPECT_FLOAT_EQ(scene->Style().MinHeight.Value, content.Size().y - 2);
    rig.Panel().SetScreen(1200, 2000);
    rig.Frame();
    rig.Frame();
    EXPECT_LT(content.Size().y, tall);
    EXPECT_FLOAT_EQ(scene->Style().MinHeight.Value, content.Size().y - 2);
}

TEST(HomeStall, AStallNeverHoldsMoreThanFortyEightMotes) {
    HomeRig rig;
    Access::BuildStall(rig.Home(), "Shop", {{{300, 600, 100, 1}}, {{700, 600, 100, 0}}});
    Element* layer = Access::MoteLayer(rig.Home());
    ASSERT_NE(layer, nullptr);
    // Long-lived motes fill the pool; the stall's own embers and sparkles find no room.
    for (int i = 0; i < 48; ++i) Access::SpawnMote(rig.Home(), layer, Access::Motes(rig.Home()), 100);
    // Five seconds cannot use up lives of 100, so no place in the pool comes free.
    rig.Frames(5);
    EXPECT_EQ(Access::Motes(rig.Home()).size(), 48u);
    EXPECT_EQ(layer->ChildCount(), 48u);
    // Also rules out replacement: the count alone would stay 48 if the stall swapped one of its
    // own motes in.
    for (const auto& m : Access::Motes(rig.Home())) EXPECT_EQ(m.max, 100);
}

} // namespace
} // namespace Quildor::Testing
