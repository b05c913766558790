/*
 * Checks the probes that are linked in, then the snapshot class by itself, then the listener. The
 * tests change real process-wide state on purpose and depend on RestoreChanged to undo it, so they
 * expect the flip to be off and no log sink to be set when they begin. The expected texts are the
 * probes' own wording, so a change of a probe's name, guard or display has to be followed here.
 */
#include "tests/support/StateListener.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "render/Looks.h"
#include "render/View.h"
#include "tests/support/StateProbe.h"

namespace Quildor::Testing {
namespace {

// The probes register themselves from object files that nothing calls: a link that dropped them
// would switch the checks off without a word.
TEST(StateProbes, EveryLinkedLayerRegisteredItsProbes) {
    std::vector<std::string> names;
    for (const auto& probe : StateProbes()) names.push_back(probe->Name);
    // A count of exactly 1 catches a probe registered twice as well as one that is missing.
    for (const char* wanted :
         {"the log sink", "the asset root (Engine::AssetRoot)", "View::Flip",
          "the seats' looks (Looks::Own, Enemy, Wheel and the portraits)", "Ambience::HalfGlow"})
        EXPECT_EQ(std::count(names.begin(), names.end(), wanted), 1) << wanted;
}

TEST(StateProbes, EachChangedStateIsNamedWithItsGuardAndPutBack) {
    // The snapshot has to come before the two changes, since it is what they are compared with.
    KeptStates kept;
    Arena::View::Flip = true;
    Arena::Looks::Wheel.push_back("emote-extra");
    const std::vector<std::string> changes = kept.RestoreChanged();
    // An assertion that stops the test, because the lines below index both entries. They come in
    // the order of registration, not in the order in which the state was changed.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], "View::Flip was false, now true; keep it with a FlipGuard");
    EXPECT_NE(changes[1].find("emote-bow } portraits { }, now "), std::string::npos) << changes[1];
    EXPECT_NE(changes[1].find("emote-bow emote-extra }"), std::string::npos) << changes[1];
    EXPECT_NE(changes[1].find("keep it with a LooksGuard"), std::string::npos) << changes[1];
    EXPECT_FALSE(Arena::View::Flip);
    EXPECT_EQ(Arena::Looks::Wheel.back(), "emote-bow");
    // The same snapshot can be compared again: an empty answer shows that the values written back
    // equal the kept ones.
    EXPECT_TRUE(kept.RestoreChanged().empty());
}

TEST(StateProbes, ALeftoverLogSinkIsRemovedAndTheAssetRootComesBack) {
    const std::filesystem::path root = Engine::AssetRoot();
    KeptStates kept;
    {
        std::vector<std::string> lines; // the sink outlives these lines: the fault the probe catches
        Engine::SetLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    }
    Engine::SetAssetRoot("/nonexistent/assets");
    // Nothing may log between the block above and this call, because the installed sink still
    // refers to the vector that ended with the block.
    const std::vector<std::string> changes = kept.RestoreChanged();
    EXPECT_EQ(changes,
              (std::vector<std::string>{
                  "the log sink was standard error, now a sink; keep it with a LogCapture",
                  "the asset root (Engine::AssetRoot) was \"" + root.string() +
                      "\", now \"/nonexistent/assets\"; keep it with an AssetRootGuard or TempAssets"}));
    // The kept state was "no sink", so restoring it means removing the one set above.
    EXPECT_FALSE(Engine::HasLogSink());
    EXPECT_EQ(Engine::AssetRoot(), root);
}

// The listener itself, driven by hand around a change: the test that made it gets the failure.
TEST(StateListener, FailsTheTestThatLeftStateChanged) {
    // The running test passes its own info to the listener, so the expected failure carries this
    // test's file and line.
    const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
    StateListener listener;
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The first round must add nothing. The second takes a new snapshot before the flip
        // changes, so exactly one failure is left in the results.
        listener.OnTestStart(self);
        listener.OnTestEnd(self); // nothing changed
        listener.OnTestStart(self);
        Arena::View::Flip = true;
        listener.OnTestEnd(self);
    }
    // Checked after the reporter has gone out of scope; while it lives, a failed expectation would
    // land in the results instead of failing this test.
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& r = results.GetTestPartResult(0);
    EXPECT_TRUE(r.nonfatally_failed());
    EXPECT_EQ(std::string(r.file_name()), self.file());
    EXPECT_EQ(r.line_number(), self.line());
    EXPECT_TRUE(std::string(r.message())
                    .ends_with("the test left process-wide state changed: View::Flip was false, now true; "
                               "keep it with a FlipGuard"))
        << r.message();
    EXPECT_FALSE(Arena::View::Flip);
}

} // namespace
} // namespace Quildor::Testing
