#include "engine/app/FrameClock.h"

#include <thread>

#include "engine/core/Clock.h"

namespace Quildor::Engine {

double RealFrameClock::BeginFrame() {
    frameStart = Clock::Steady().Now();
    return frameStart;
}

void RealFrameClock::WaitForSlot(int rate) {
    if (rate <= 0) return;
    const double period = 1.0 / rate;
    const double now = Clock::Steady().Now();
    // `slot` is when the frame now ending was due; the first frame was due when it began.
    if (slot < 0) slot = frameStart;
    double next = slot + period;
    // More than a whole period late: a new grid from now rather than a burst of catching up.
    if (now - next > period) next = now;
    slot = next;
    const double wait = next - now;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

double RealFrameClock::RealTime() const {
    return Clock::Steady().Now();
}

double FixedFrameClock::BeginFrame() {
    if (started) {
        now += Step + stall;
        stall = 0;
    }
    started = true;
    return now;
}

} // namespace Quildor::Engine
