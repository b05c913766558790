#pragma once
#include <chrono>
#include <thread>

namespace Quildor::Testing {

// Polls `done` every `step` until it holds or `limit` has passed, and returns whether it held. For
// what another thread or process changes (a server, the audio callback, a child program); a test
// asserts on the result, so a hang becomes a failure that says what never happened.
template <typename Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
               std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace Quildor::Testing
