#pragma once
#include <exception>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

namespace Quildor::Testing {

// Whether `run` throws std::invalid_argument with exactly `message`; the failure says what came
// instead (no error, another message, another kind of error). Use it inside EXPECT_TRUE or
// ASSERT_TRUE, so that the failure points at the caller's line:
//   EXPECT_TRUE(ThrowsInvalidArgument([&] { Cards::IndexOf("x"); }, "No card called x"));
template <typename Run>
::testing::AssertionResult ThrowsInvalidArgument(Run&& run, std::string_view message) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        if (e.what() == message) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "std::invalid_argument \"" << e.what() << "\", expected \"" << message << "\"";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "another error (\"" << e.what() << "\"), expected "
                                             << "std::invalid_argument \"" << message << "\"";
    } catch (...) {
        return ::testing::AssertionFailure() << "something not a std::exception was thrown, expected "
                                             << "std::invalid_argument \"" << message << "\"";
    }
    return ::testing::AssertionFailure() << "no error, expected std::invalid_argument \"" << message << "\"";
}

} // namespace Quildor::Testing
