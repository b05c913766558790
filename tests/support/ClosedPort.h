#pragma once
#include <cstdint>

namespace Quildor::Testing {

// A port on 127.0.0.1 that nothing listens on: bound once to learn a free number, then let go.
uint16_t ClosedPort();

} // namespace Quildor::Testing
