/*
 * Plays the fixed bot matches one after another when the command line asks for it, and prints one
 * timed result line for each.
 */
#include "director/SimCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "sim/MatchRunner.h"

namespace Quildor::Arena {

bool SimCheck::RunIfAsked(std::span<const std::string_view> args, std::ostream& out) {
    if (std::find(args.begin(), args.end(), std::string_view("-simcheck")) == args.end()) return false;

    // Both decks are built once and serve each seed in turn.
    const std::vector<int> deck0 = Sim::MatchRunner::Deck(Deck0);
    const std::vector<int> deck1 = Sim::MatchRunner::Deck(Deck1);
    for (const std::uint32_t seed : Seeds) {
        const auto start = std::chrono::steady_clock::now();
        const Sim::MatchResult result = Sim::MatchRunner::Play(
            seed, deck0, deck1, Sim::BotSettings::Default(), Sim::BotSettings::Default(), CheckpointEvery);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        // Flushing after each match shows its line at once, even if a later match throws.
        out << "Quildor simcheck " << result.ToString() << " (" << std::llround(elapsed.count()) << " ms)\n"
            << std::flush;
    }
    return true;
}

} // namespace Quildor::Arena
