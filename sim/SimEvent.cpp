/*
 * Formats an event as one line of text: tick, kind name, then the numbers, unused zeros included.
 */
#include "sim/SimEvent.h"

namespace Quildor::Sim {

std::string SimEvent::ToString() const {
    return std::to_string(Tick) + " " + EventKindName(Kind) + " a=" + std::to_string(A) +
           " b=" + std::to_string(B) + " v=" + std::to_string(Value) + " (" + std::to_string(X) + "," +
           std::to_string(Y) + ")";
}

} // namespace Quildor::Sim
