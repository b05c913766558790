#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/BotSettings.h"
#include "sim/Match.h"
#include "sim/MatchResult.h"
#include "sim/TimedInput.h"

namespace Quildor::Sim {

// Plays whole matches without any presentation: bot against bot, or a replay of a recorded log.
// The same seed, decks and settings always give the same result and the same hashes.
class MatchRunner {
public:
    // A bot-against-bot match; a state hash is taken at every multiple of `checkpointEvery` ticks
    // and at the end. std::invalid_argument for an unusable deck or checkpointEvery below 1.
    static MatchResult Play(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1,
                            const BotSettings& bot0 = BotSettings::Default(),
                            const BotSettings& bot1 = BotSettings::Default(), int checkpointEvery = 50);

    // The match that the log's plays produce. The log is read strictly in order: an entry whose tick
    // has already passed stops the reading. An entry for a seat other than 0 or 1 is skipped (the
    // match would refuse it) and not recorded.
    static MatchResult Replay(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1,
                              std::span<const TimedInput> log, int checkpointEvery = 50);

    // The card indices of the ids, in order; std::invalid_argument "No card called <id>" for an
    // unknown id.
    static std::vector<int> Deck(std::span<const std::string_view> ids);

private:
    static MatchResult& Finish(const Match& m, MatchResult& result);
};

} // namespace Quildor::Sim
