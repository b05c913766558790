/*
 * Turns an event kind into text by using its number as an index into a name table.
 */
#include "sim/EventKind.h"

#include <array>
#include <string_view>

namespace Quildor::Sim {

std::string EventKindName(EventKind kind) {
    // Must stay in the order of the enum's values, 0 to 14.
    static constexpr std::array<std::string_view, 15> names{
        "CardPlayed",     "Spawned",       "AttackStarted", "Damaged",      "Shot",
        "Impact",         "StatusApplied", "Pushed",        "Jumped",       "Died",
        "TowerDestroyed", "CaptainAwake",  "SpellLanded",   "PhaseChanged", "MatchEnded"};
    const auto n = static_cast<std::int32_t>(kind);
    // A cast can produce a number such as 15 or -1, which has no entry here.
    if (n >= 0 && n < static_cast<std::int32_t>(names.size()))
        return std::string(names[static_cast<std::size_t>(n)]);
    return std::to_string(n);
}

} // namespace Quildor::Sim
