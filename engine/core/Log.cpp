/*
 * Passes each line to the installed sink or, without one, writes it to standard error in one call
 * under a mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Quildor::Engine {
namespace {
// Built on first use, so logging works even while other files' statics are being initialised.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}
} // namespace

void Log(std::string_view line) {
    if (auto& sink = Sink()) {
        // Called without the mutex held.
        sink(line);
        return;
    }
    // Network threads log too; keep their lines whole.
    std::lock_guard lock(WriteMutex());
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

bool HasLogSink() {
    return static_cast<bool>(Sink());
}

} // namespace Quildor::Engine
