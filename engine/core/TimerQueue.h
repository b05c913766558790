#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace Quildor::Engine {

// Calls due at a time on the main thread: the frame loop runs the queue once per frame with its
// own time, and each call that has come due runs then, on that thread. A delayed capture, a retry
// in a few seconds: whatever must happen later without a thread of its own.
class TimerQueue {
public:
    using Id = std::uint64_t;

    // Queues fn to run at the first Run whose time has reached `at`; the answer names it for
    // Cancel. Calls due at the same time run in the order they were queued.
    Id At(double at, std::function<void()> fn);
    // Drops a call that has not run yet; false when there was none of that id.
    bool Cancel(Id id);

    // Runs, in order of their times, the calls due at `now`. A call queued by a running call waits
    // for the next Run even when it is already due, so one Run always ends. A call that throws is
    // logged and the others still run.
    void Run(double now);

    std::size_t Pending() const { return calls.size(); }

private:
    struct Call {
        double At = 0;
        Id Number = 0;
        std::function<void()> Fn;
    };
    std::vector<Call> calls; // by time, then by id
    Id nextId = 1;
};

} // namespace Quildor::Engine
