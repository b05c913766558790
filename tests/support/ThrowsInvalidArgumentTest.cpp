/*
 * Runs the helper over a table of callables, one that throws the wanted error and others that miss
 * it in different ways, and checks both the verdict and the failure's text.
 */
#include "tests/support/ThrowsInvalidArgument.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

TEST(ThrowsInvalidArgument, HoldsOnlyForThatErrorWithExactlyThatMessage) {
    struct Case {
        const char* what;
        std::function<void()> run;
        bool holds;
        const char* says; // part of the failure's text
    };
    // The longer and shorter messages would pass if only a prefix were compared. The out_of_range
    // row has the right text but the wrong type: it is a sibling of invalid_argument, so the
    // handler for std::exception takes it.
    const Case cases[] = {
        {"the message", [] { throw std::invalid_argument("No card called x"); }, true, ""},
        {"no error", [] {}, false, "no error, expected std::invalid_argument \"No card called x\""},
        {"a longer message", [] { throw std::invalid_argument("No card called xy"); }, false,
         "std::invalid_argument \"No card called xy\", expected \"No card called x\""},
        {"a shorter message", [] { throw std::invalid_argument("No card"); }, false, "\"No card\""},
        {"another error", [] { throw std::out_of_range("No card called x"); }, false, "another error"},
        {"not an exception", [] { throw 7; }, false, "not a std::exception"},
    };
    for (const Case& c : cases) {
        const ::testing::AssertionResult result = ThrowsInvalidArgument(c.run, "No card called x");
        EXPECT_EQ(static_cast<bool>(result), c.holds) << c.what;
        // An empty text is found in any message, so the row that holds makes no demand here.
        EXPECT_NE(std::string(result.message()).find(c.says), std::string::npos)
            << c.what << ": " << result.message();
    }
}

} // namespace
} // namespace Quildor::Testing
