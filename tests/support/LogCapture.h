#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Quildor::Testing {

// Collects the engine's log lines while it lives, and puts the previous sink back when it goes,
// however the test leaves its scope (a failed ASSERT, an exception). Captures nest. Lines may come
// from any thread; install it before starting what logs from another one, as the log asks.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, in order.
    std::vector<std::string> Lines() const;
    // Whether some line contains `part`.
    bool Contains(std::string_view part) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    Engine::LogSink previous;
};

} // namespace Quildor::Testing
