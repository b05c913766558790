/*
 * Drives the home screens through time and checks what changes from frame to frame: the toast's
 * fade, the polling for a pending order, the tab bar's marks, the fireflies and the teardown.
 * Animation tests call the screens' own Tick, so neither panel nor network takes part. Request
 * tests run whole frames and then Pump, because a request counts once the rig's service has
 * received it. HomeTestAccess reads and sets the state that the screens keep to themselves.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using ::testing::ElementsAre;

float ToastOpacity(HomeRig& rig) {
    return Access::Toast(rig.Home()).Style().Opacity;
}

// Ticks the screens alone by exact steps (no panel, no network).
void Tick(HomeRig& rig, float seconds, float step = 0.05f) {
    // The small margin absorbs rounding in the summed t, which could otherwise end just short of
    // the target and add a tick. For 0.1 s at steps of 0.05 s, t takes 0 and 0.05 and stops at
    // 0.1: two ticks.
    for (float t = 0; t + 1e-4f < seconds; t += step) rig.Home().Tick(step);
}

TEST(HomeFrame, AToastStaysFullByItsLengthThenFadesAndANewOneStartsAgain) {
    HomeRig rig;
    const std::string sixty(60, 'x');
    rig.Home().Toast(sixty); // 60 / 30 + 2.5 = 4.5 s, the last 0.4 s fading
    EXPECT_FLOAT_EQ(ToastOpacity(rig), 1);
    const struct {
        float after; // seconds since the last step
        float opacity;
    } steps[] = {{4.0f, 1}, {0.1f, 1}, {0.1f, 0.75f}, {0.1f, 0.5f}, {0.2f, 0}, {3, 0}};
    // The time left after each wait is 0.5, 0.4, 0.3, 0.2 and then 0 s. Opacity is that time over
    // 0.4, held between 0 and 1, so 0.3 s gives 0.75. The last wait shows that it stays at 0 past
    // the end.
    for (const auto& s : steps) {
        Tick(rig, s.after);
        EXPECT_NEAR(ToastOpacity(rig), s.opacity, 1e-3f) << "to " << Access::ToastLeft(rig.Home());
    }

    rig.Home().Toast(sixty);
    // This leaves 0.2 s, so the first toast is half faded when the next one replaces it.
    Tick(rig, 4.3f);
    rig.Home().Toast("Payment cancelled"); // 17 characters: 3.067 s
    EXPECT_FLOAT_EQ(ToastOpacity(rig), 1);
    Tick(rig, 2.6f);
    EXPECT_FLOAT_EQ(ToastOpacity(rig), 1);
    // Now 2.8 of the 3.067 s have passed, which leaves 0.2667 s of the 0.4 s fade.
    Tick(rig, 0.2f);
    EXPECT_NEAR(ToastOpacity(rig), 0.2667f / 0.4f, 1e-3f);
    Tick(rig, 0.3f);
    EXPECT_EQ(ToastOpacity(rig), 0);
}

TEST(HomeFrame, AToastCountsCharactersNotBytesAndFadesWhileTheScreensAreHidden) {
    HomeRig rig;
    rig.Home().Toast("Signing in…"); // 11 characters, 13 bytes
    // Counting bytes would give 13 / 30 + 2.5 = 2.933 s instead of 2.867 s, far outside the
    // tolerance.
    EXPECT_NEAR(Access::ToastLeft(rig.Home()), 11.0f / 30 + 2.5f, 1e-5f);
    rig.Home().Show(false);
    Tick(rig, 3);
    EXPECT_LT(ToastOpacity(rig), 1);
    Tick(rig, 1);
    EXPECT_EQ(ToastOpacity(rig), 0);
}

TEST(HomeFrame, APendingOrderIsPolledEveryTwoSecondsOnlyWhileTheScreensShow) {
    HomeRig rig;
    // Still awaiting payment at every poll, so the polls go on.
    rig.Meta().Service().Reply("GET /api/orders/*",
                               {200, R"({"order":"ord-9","status":"pending"})", "application/json", 0});
    Access::SetPendingOrder(rig.Home(), "ord-9");
    // Pump lets requests already sent reach the service before they are counted, so call this
    // after the frames it is meant to cover.
    auto polls = [&] {
        rig.Pump();
        return rig.Meta().Service().RequestsTo("GET /api/orders/*").size();
    };
    rig.Frames(1.9f, 0.1f);
    EXPECT_EQ(polls(), 0u);
    rig.Frames(0.2f, 0.1f);
    EXPECT_EQ(polls(), 1u);
    rig.Frames(2, 0.1f);
    EXPECT_EQ(polls(), 2u);
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/orders/*").back().Target, "/api/orders/ord-9");

    rig.Home().Show(false);
    rig.Frames(6, 0.1f);
    EXPECT_EQ(polls(), 2u);
    rig.Home().Show(true);
    // The three periods spent hidden are not caught up on: two seconds of showing bring one poll,
    // not four.
    rig.Frames(2, 0.1f);
    EXPECT_EQ(polls(), 3u);

    Access::SetPendingOrder(rig.Home(), std::nullopt);
    rig.Frames(4, 0.1f);
    EXPECT_EQ(polls(), 3u);
}

TEST(HomeFrame, ATabOutsideTheSixDrawsAnEmptyContentAreaAndBackLeadsHome) {
    HomeRig rig;
    // One below the first tab, one just past the last and one far off.
    for (int t : {-1, 6, 42}) {
        SCOPED_TRACE(t);
        rig.Home().ShowTabForCheck(t);
        rig.Frame();
        EXPECT_EQ(Access::Content(rig.Home()).ChildCount(), 0u);
        EXPECT_TRUE(Access::Dock(rig.Home()).Hidden());
        EXPECT_TRUE(rig.Home().Back());
        EXPECT_EQ(Access::Tab(rig.Home()), 0);
    }
}

TEST(HomeFrame, TheCurrentTabIsMarkedAndThePagesMarkNone) {
    for (bool art : {false, true}) {
        SCOPED_TRACE(art ? "wooden bar" : "text bar");
        HomeRig::Options o;
        o.Art = art;
        HomeRig rig(o);
        for (int t = 0; t <= Arena::Home::WardrobeTab; ++t) {
            Access::ShowTab(rig.Home(), t);
            for (int i = 0; i < 4; ++i) {
                Engine::Ui::Element& button = *rig.Panel().Root().Find("tab-" + std::to_string(i));
                const auto& s = button.Style();
                // The bar has four buttons but t goes on past them, so from tab 4 on no button
                // matches and each must look unmarked.
                const bool marked = i == t;
                EXPECT_EQ(*s.TextColor, marked ? Arena::Home::Gold : Engine::Color(1, 1, 1, 0.6f))
                    << t << " " << i;
                EXPECT_EQ(s.BackgroundColor.a, marked ? 0.1f : 0) << t << " " << i;
                // The wooden bar's icons glow warm on the current tab.
                EXPECT_EQ(button.ChildCount(), art ? 1u : 0u);
                if (art) {
                    EXPECT_EQ(button.Children().front()->Style().ImageTint,
                              marked ? Engine::Color(1, 0.8f, 0.42f, 1) : Engine::Color(1, 1, 1, 0.85f))
                        << t << " " << i;
                }
            }
            EXPECT_EQ(Access::Dock(rig.Home()).Hidden(), t != 0);
        }
    }
}

TEST(HomeFrame, FirefliesRiseThroughTheirBandWrapFromTopToBottomAndDimOffTheBattleTab) {
    HomeRig rig;
    const float h = Access::Screen(rig.Home()).Size().y;
    ASSERT_GT(h, 0);
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        Engine::Ui::Element& fly = Access::Firefly(rig.Home(), i);
        int rises = 0, wraps = 0;
        float last = -1, brightest = 0;
        // Each fly is watched for 200 s, and the screens' clock runs on from one fly to the next.
        // Y grows downwards, so a smaller y is a rise and a larger one is the jump from the band's
        // top to its bottom. The -1 in last means no earlier height; it cannot clash, as the band
        // starts at 0.2 of a positive height.
        for (int k = 0; k < 400; ++k) {
            rig.Home().Tick(0.5f);
            const float y = fly.Style().TranslateY.Value;
            EXPECT_GE(y, 0.2f * h - 0.01f);
            EXPECT_LE(y, 0.92f * h + 0.01f);
            if (last >= 0 && y < last) ++rises;
            if (last >= 0 && y > last) ++wraps;
            last = y;
            brightest = std::max(brightest, fly.Style().Opacity);
        }
        EXPECT_GT(rises, 300);
        EXPECT_GE(wraps, 1);
        EXPECT_LE(brightest, 0.95f + 1e-5f);
        // The two bounds pin the peak between 0.9 and 0.95, so a fly that stays dark fails as
        // well.
        EXPECT_GT(brightest, 0.9f);
    }
    Access::ShowTab(rig.Home(), 1);
    for (int k = 0; k < 40; ++k) {
        rig.Home().Tick(0.1f);
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_LE(Access::Firefly(rig.Home(), i).Style().Opacity, 0.4f + 1e-5f);
    }
}

TEST(HomeFrame, ADestroyedHomeLeavesThePanelAndRepliesStillOnTheirWayDoNothing) {
    HomeRig rig;
    rig.Meta().Service().ReplyOnce("GET /api/profile",
                                   {200, MetaService::DefaultProfile(), "application/json", 150});
    rig.Meta().Api().Refresh();
    // The 0 makes the order due at once, so a single frame is enough to send its poll.
    Access::SetPendingOrder(rig.Home(), "ord-1", 0);
    rig.Frame(); // the order's poll goes out
    // Both replies are still out at this point, and the service client outlives the screens.
    // Nothing it calls on arrival may lead back into the destroyed object.
    rig.DestroyHome();
    EXPECT_EQ(rig.Panel().Root().ChildCount(), 0u);
    rig.Pump(); // the profile (its changed event) and the poll's answer arrive
    EXPECT_TRUE(rig.Meta().Api().Profile());
    EXPECT_EQ(rig.Meta().Service().RequestsTo("GET /api/orders/*").size(), 1u);
}

} // namespace
} // namespace Quildor::Testing
