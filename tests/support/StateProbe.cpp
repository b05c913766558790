/*
 * Owns the list of probes and takes snapshots of them. Registration fills the list, a KeptStates
 * asks each probe in it for its state, and RestoreChanged later compares, restores and describes
 * in that same order.
 */
#include "tests/support/StateProbe.h"

namespace Quildor::Testing {
namespace {

std::vector<std::unique_ptr<StateProbe>>& Registry() {
    // Built on first use, so a probe registered during another file's static initialisation finds
    // the list ready.
    static std::vector<std::unique_ptr<StateProbe>> probes;
    return probes;
}

} // namespace

void AddStateProbe(std::unique_ptr<StateProbe> probe) {
    Registry().push_back(std::move(probe));
}

const std::vector<std::unique_ptr<StateProbe>>& StateProbes() {
    return Registry();
}

KeptStates::KeptStates() {
    // The plain pointers stay valid when the list grows, because the probes themselves are held by
    // unique_ptr and do not move.
    for (const auto& probe : Registry()) kept.emplace_back(probe.get(), probe->Keep());
}

std::vector<std::string> KeptStates::RestoreChanged() {
    std::vector<std::string> changes;
    for (auto& [probe, state] : kept) {
        // Change reads the current value, so the text has to be made before Restore overwrites it.
        std::optional<std::string> change = state->Change();
        if (!change) continue;
        state->Restore();
        changes.push_back(probe->Name + " " + *change + "; keep it with " + probe->Guard);
    }
    return changes;
}

} // namespace Quildor::Testing
