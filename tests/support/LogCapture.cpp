/*
 * Swaps in a log sink that stores lines under a mutex, which the readers also take, and reinstates
 * the kept sink on destruction, so nested captures must end innermost first.
 */
#include "tests/support/LogCapture.h"

#include <utility>

namespace Quildor::Testing {

LogCapture::LogCapture() {
    previous = Engine::SetLogSink([this](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    Engine::SetLogSink(std::move(previous));
}

std::vector<std::string> LogCapture::Lines() const {
    // The copy is made under the lock.
    std::lock_guard lock(mutex);
    return lines;
}

bool LogCapture::Contains(std::string_view part) const {
    std::lock_guard lock(mutex);
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

} // namespace Quildor::Testing
