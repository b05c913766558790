/*
 * Starts threads with short and long names, compares what the system reports from inside the
 * thread and from the process's task list, then checks that destruction asks for a stop and joins.
 * Both tests lean on the destructor: a local written by the thread is read only after the inner
 * scope has closed, so the join puts the write before the read.
 */
#include "engine/core/NamedThread.h"

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/core/ThreadNames.h"

namespace Quildor::Testing {
namespace {

using Engine::NamedThread;

TEST(NamedThread, CarriesItsNameOnceConstructedCutToWhatTheSystemKeeps) {
    struct Case {
        std::string given, seen;
    };
    // Linux keeps 15 characters of a thread name and a terminator, so 15 pass whole and 26 lose
    // their last 11.
    for (const Case& c : {Case{"net-send", "net-send"}, Case{"exactly-15-char", "exactly-15-char"},
                          Case{"a-name-of-twenty-six-chars", "a-name-of-twent"}}) {
        SCOPED_TRACE(c.given);
        std::latch constructed(1);
        std::string seen;
        {
            // The thread looks only after the constructor has returned, which is all it promises.
            NamedThread thread(c.given, [&] {
                constructed.wait();
                seen = ThisThreadName();
            });
            EXPECT_EQ(ThreadsNamed(c.seen), 1);
            constructed.count_down();
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(ThreadsNamed(c.seen), 0);
    }
}

TEST(NamedThread, AsksItsFunctionToStopAndJoinsWhenDestroyed) {
    std::atomic<bool> ended{false};
    {
        NamedThread thread("stopper", [&](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            // The predicate is never true, so only the stop request can end this wait; a
            // destructor that joined without asking would hang here.
            never.wait(lock, stop, [] { return false; });
            ended = true;
        });
        EXPECT_TRUE(thread.Joinable());
        EXPECT_FALSE(ended);
    }
    EXPECT_TRUE(ended);
}

} // namespace
} // namespace Quildor::Testing
