#pragma once
#include <atomic>

namespace Quildor::Engine {

// Seconds since start-up, never going back. Whatever times things (a request throttle, the gap
// between shouts, a sound card that is missing) reads one of these instead of the system clock, so
// that a test moves time by hand and the frame loop can hand its own time to what it drives.
// Passed by pointer or reference; the clock must outlive its readers.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;

    // The system's monotonic clock, counted from the program's start; safe from any thread.
    static const Clock& Steady();
};

// A clock that moves only when told: the fake of tests, and a frame's time, which stays the same
// all through the frame. Reading, setting and advancing are safe from any thread; whoever moves it
// keeps it from going back.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : now(start) {}

    double Now() const override { return now.load(std::memory_order_relaxed); }
    void Set(double seconds) { now.store(seconds, std::memory_order_relaxed); }
    void Advance(double seconds) { now.fetch_add(seconds, std::memory_order_relaxed); }

private:
    std::atomic<double> now;
};

} // namespace Quildor::Engine
