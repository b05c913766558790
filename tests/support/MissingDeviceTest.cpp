/*
 * Runs the missing-device macro in a plain function under several environment values, captures the
 * result it reports, and checks that it is a skip or a fatal failure as expected and carries the
 * reason.
 */
#include "tests/support/MissingDevice.h"

#include <optional>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/EnvVarGuard.h"

namespace Quildor::Testing {
namespace {

void WithoutTheContext() {
    QUILDOR_MISSING_DEVICE("no offscreen context: " + std::string("EGL_NOT_INITIALIZED"));
    ADD_FAILURE() << "the rule let the fixture carry on";
}

TEST(MissingDevice, SkipsUnlessDevicesAreRequiredAndThenFails) {
    struct Case {
        std::optional<std::string> required;
        bool fails;
    };
    // Just the exact text "1" requires devices; "yes" skips like an unset variable.
    const Case cases[] = {{std::nullopt, false}, {"0", false}, {"", false}, {"yes", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required.value_or("(unset)"));
        EnvVarGuard env("QUILDOR_REQUIRE_DEVICES", c.required);
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The reporter is destroyed right after this call, so the assertions below count for
            // the real test again.
            WithoutTheContext();
        }
        // A macro that failed to return would add the ADD_FAILURE as a further result.
        ASSERT_EQ(results.size(), 1);
        const ::testing::TestPartResult& r = results.GetTestPartResult(0);
        EXPECT_EQ(r.fatally_failed(), c.fails);
        EXPECT_EQ(r.skipped(), !c.fails);
        EXPECT_NE(std::string(r.message()).find("no offscreen context: EGL_NOT_INITIALIZED"),
                  std::string::npos)
            << r.message();
    }
}

} // namespace
} // namespace Quildor::Testing
