#pragma once
#include <chrono>

namespace Quildor::Engine {

// Where the frame loop takes its time from, and how a frame waits for its slot. The real clock
// reads the system's monotonic clock and sleeps; the fixed-step clock moves by a set step each
// frame and never sleeps, so that a test runs a thousand frames of play in a moment and always
// sees the same times.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the process started, taken at the start of a frame (and once before the first
    // frame, when the scene starts). Never goes back.
    virtual double BeginFrame() = 0;
    // Waits until the next frame is due at `rate` frames per second; nothing for a rate of 0 or
    // less.
    virtual void WaitForSlot(int rate) = 0;
    // Seconds since the process started, now.
    virtual double RealTime() const = 0;
};

// The system's monotonic clock from the program's start. Frames are paced to a grid of the target
// rate's period: a frame that ran late starts the next period at once, and one that ran more than
// a whole period late starts a new grid instead of hurrying to make up for it.
class RealFrameClock final : public FrameClock {
public:
    double BeginFrame() override;
    void WaitForSlot(int rate) override;
    double RealTime() const override;

private:
    double frameStart = 0;
    double slot = -1; // when the frame now running was due; -1 before the first wait
};

// A clock for tests: the first BeginFrame answers `start`, each later one `Step` seconds more
// (plus any stall asked for). Real time is the frame time. Nothing ever sleeps.
class FixedFrameClock final : public FrameClock {
public:
    explicit FixedFrameClock(double step = 1.0 / 60, double start = 0) : Step(step), now(start) {}

    double Step;
    // The next frame comes this many seconds later than its step (a stall of the frame before).
    void Stall(double seconds) { stall += seconds; }

    double BeginFrame() override;
    void WaitForSlot(int) override {}
    double RealTime() const override { return now; }

private:
    double now;
    double stall = 0;
    bool started = false;
};

} // namespace Quildor::Engine
