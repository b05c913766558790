#include "engine/core/Clock.h"

#include <chrono>

namespace Quildor::Engine {

namespace {

using MonotonicTime = std::chrono::steady_clock::time_point;

MonotonicTime StartUp() {
    static const MonotonicTime start = std::chrono::steady_clock::now();
    return start;
}

// Taken while the program starts, so that the first reader does not decide where zero is.
[[maybe_unused]] const MonotonicTime startUpTaken = StartUp();

class SteadyClock final : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - StartUp()).count();
    }
};

} // namespace

const Clock& Clock::Steady() {
    static const SteadyClock clock;
    return clock;
}

} // namespace Quildor::Engine
