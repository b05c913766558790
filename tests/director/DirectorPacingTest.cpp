#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/Wire.h"
#include "sim/MatchRunner.h"
#include "tests/director/ArenaGameTestAccess.h"
#include "tests/director/DirectorFixture.h"

namespace Quildor::Testing {
namespace {

using Access = ArenaGameTestAccess;

// The director online, with a match the server started at tick 0, its countdown over; the
// server's tick lines are fed to its lockstep client by hand.
class DirectorPacing : public ::testing::Test {
protected:
    DirectorPacing() : run({.Step = 0.025}) {
        Access::OnlineWithoutConnection(run.Game());
        const std::vector<int> deck = Sim::MatchRunner::Deck(Arena::ArenaGame::PlayerDeck);
        Access::Line(run.Game(), Sim::Net::Wire::Start("start", "m1", 5, 0, 3, "tok", deck, deck, "A", "B"));
        EXPECT_TRUE(run.Game().Mode().online);
        run.FramesUntil([&] { return run.Game().Times().countdown <= 0; });
    }

    const Sim::Net::LockstepClient& Client() { return Access::Lockstep(run.Game()); }
    int Tick() { return run.Match().Tick; }
    // Publishes empty ticks up to `last`.
    void PublishTo(int last) {
        for (int t = Client().Latest() + 1; t <= last; ++t)
            Access::Line(run.Game(), "tick " + std::to_string(t) + " -");
    }
    // Frames of `seconds` in all, the buffer topped up to `behind` published ticks before each;
    // answers the ticks stepped.
    int FramesKeeping(int behind, double seconds) {
        const int start = Tick();
        for (double t = 0; t < seconds - 1e-9; t += run.Clock().Step) {
            PublishTo(Tick() + behind - 1);
            run.Frame();
        }
        return Tick() - start;
    }
    float Target() { return run.Game().Connection().netTarget; }

    DirectorRun run;
};

TEST_F(DirectorPacing, ASteadyBufferOfTwoStepsExactlyTwentyTicksASecond) {
    EXPECT_EQ(FramesKeeping(2, 10), 200);
    EXPECT_EQ(Target(), 2);
}

TEST_F(DirectorPacing, FiveWaitingRunsTenPercentFaster) {
    FramesKeeping(2, 1);
    const int ticks = FramesKeeping(5, 10);
    EXPECT_NEAR(ticks, 220, 1);
}

TEST_F(DirectorPacing, DrySpellsRaiseTheTargetOnceEachUpToSix) {
    // Each spell of frames without published ticks adds one.
    std::vector<float> targets;
    for (int spell = 0; spell < 5; ++spell) {
        FramesKeeping(1, 0.5); // ticks arrive: the spell ends
        run.Frames(20);        // none arrive
        targets.push_back(Target());
    }
    EXPECT_EQ(targets, (std::vector<float>{3, 4, 5, 6, 6}));
    // Still within a spell the target holds however long it lasts.
    run.Frames(100);
    EXPECT_EQ(Target(), 6);
}

TEST_F(DirectorPacing, ABufferAboveTargetPlusOneForSixSecondsLowersTheTargetDownToOne) {
    ASSERT_EQ(Target(), 2);
    // Three waiting is not above the target plus one: no calm builds up.
    FramesKeeping(3, 8);
    EXPECT_EQ(Target(), 2);
    FramesKeeping(4, 5.9);
    EXPECT_EQ(Target(), 2);
    FramesKeeping(4, 0.2);
    EXPECT_EQ(Target(), 1);
    FramesKeeping(4, 6.2);
    EXPECT_EQ(Target(), 1);
}

TEST_F(DirectorPacing, ThirtyWaitingStepTwentyEightAtOnceThenPaceNormally) {
    FramesKeeping(2, 1);
    ASSERT_EQ(Target(), 2);
    // 30 published and unstepped: catch-up down to the target, and with no time in the frame
    // nothing more.
    PublishTo(Tick() + 29);
    ASSERT_EQ(Client().Behind(), 30);
    run.Host().SetTimeScale(0);
    const int before = Tick();
    run.Frame();
    EXPECT_EQ(Tick() - before, 28);
    EXPECT_EQ(Client().Behind(), 2);
    run.Host().SetTimeScale(1);
    const int paced = FramesKeeping(2, 1);
    EXPECT_NEAR(paced, 20, 1);
}

TEST_F(DirectorPacing, CatchUpAfterTheEndStepsNothing) {
    // Publish the whole match and let it catch up to its end.
    PublishTo(7000);
    run.FramesUntil([&] { return run.Match().Ended; }, 5000);
    ASSERT_TRUE(run.Match().Ended);
    const int end = Tick();
    run.Frames(10);
    EXPECT_EQ(Tick(), end);
    EXPECT_FALSE(Client().CanStep());
}

} // namespace
} // namespace Quildor::Testing
