/*
 * Runs a result type through its states: a value, a failure with a reason, a value that can only
 * be moved, and no value at all. Half supplies both outcomes from one return type, because a plain
 * value and a Failure each convert to the result.
 */
#include "engine/core/Result.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace Quildor::Testing {
namespace {

using Engine::Failure;
using Engine::Result;

Result<int> Half(int n) {
    // An odd number cannot be halved exactly: 7 gives the failure "7 is odd", while 8 goes on to
    // return 4.
    if (n % 2 != 0) return Failure{std::to_string(n) + " is odd"};
    return n / 2;
}

TEST(Result, HoldsTheValueOrTheReason) {
    const Result<int> half = Half(8);
    ASSERT_TRUE(half.Ok());
    EXPECT_TRUE(static_cast<bool>(half));
    EXPECT_EQ(half.Value(), 4);
    EXPECT_EQ(half.Error(), "");

    const Result<int> odd = Half(7);
    EXPECT_FALSE(odd.Ok());
    EXPECT_FALSE(static_cast<bool>(odd));
    EXPECT_EQ(odd.Error(), "7 is odd");
}

TEST(Result, AskingAFailureForItsValueIsACallersFault) {
    Result<int> odd = Half(3);
    try {
        (void)odd.Value();
        FAIL() << "a failed result gave a value";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "no value in a failed result: 3 is odd");
    }
    // The check must hold for an rvalue too, the form in which a move-only value is taken out.
    EXPECT_THROW((void)std::move(odd).Value(), std::logic_error);
}

TEST(Result, MovesAValueThatCannotBeCopied) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    std::unique_ptr<int> kept = std::move(made).Value();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, 5);
}

TEST(Result, WithoutAValueItIsSuccessOrAFailure) {
    const Result<> done;
    EXPECT_TRUE(done.Ok());
    EXPECT_EQ(done.Error(), "");

    const Result<> failed = Failure{"cannot write /x: No space left on device"};
    EXPECT_FALSE(failed);
    // The reason comes back word for word, with nothing put before it.
    EXPECT_EQ(failed.Error(), "cannot write /x: No space left on device");
    // A failure is a failure even when no reason could be given.
    EXPECT_FALSE(Result<>(Failure{}).Ok());
}

} // namespace
} // namespace Quildor::Testing
