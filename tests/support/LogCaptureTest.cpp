/*
 * Checks that a capture takes over the log sink and gives it back, both when an exception unwinds
 * it and when captures are nested, including for a line logged on another thread.
 */
#include "tests/support/LogCapture.h"

#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace Quildor::Testing {
namespace {

TEST(LogCapture, ThePreviousSinkComesBackWhenAnErrorLeavesTheScope) {
    std::vector<std::string> outer;
    auto before = Engine::SetLogSink([&](std::string_view line) { outer.emplace_back(line); });
    try {
        LogCapture log;
        Engine::Log("inside");
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"inside"});
        throw std::runtime_error("leaves early");
    } catch (const std::runtime_error&) {}
    Engine::Log("after");
    Engine::SetLogSink(std::move(before));
    EXPECT_EQ(outer, std::vector<std::string>{"after"});
}

TEST(LogCapture, CapturesNestAndLinesFromOtherThreadsArrive) {
    LogCapture outer;
    Engine::Log("one");
    {
        LogCapture inner;
        // Joining before the read guarantees the line has been logged by then.
        std::thread([] { Engine::Log("from a thread"); }).join();
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"from a thread"});
        EXPECT_TRUE(inner.Contains("a thr"));
        EXPECT_FALSE(inner.Contains("one"));
    }
    Engine::Log("two");
    // The thread's line is absent because the inner capture replaced the outer sink instead of
    // passing lines on to it.
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one", "two"}));
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

} // namespace
} // namespace Quildor::Testing
