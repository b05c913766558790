#pragma once
#include <functional>
#include <string_view>

namespace Quildor::Engine {

// The engine's log. Every line of the game's own begins with "Quildor", as a rule followed by an
// area ("Quildor sound: ..."). Lines go to standard error unless a sink is installed.
void Log(std::string_view line);

// Replaces where lines go (a test collects them); an empty function restores standard error.
// Returns the previous sink. Not thread-safe against concurrent Log calls: install it before
// starting anything that logs from another thread.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);
// Whether a sink is installed (lines do not go to standard error).
bool HasLogSink();

} // namespace Quildor::Engine
