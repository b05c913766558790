#include "sim/MatchRunner.h"

#include <stdexcept>

#include "sim/Bot.h"
#include "sim/Cards.h"

namespace Quildor::Sim {

namespace {

void CheckInterval(int checkpointEvery) {
    if (checkpointEvery < 1) throw std::invalid_argument("checkpointEvery must be at least 1");
}

void Record(MatchResult& result, int tick, const PlayInput& play) {
    result.Inputs.emplace_back(tick, play);
    ++result.Plays[static_cast<std::size_t>(play.Player)];
}

void Checkpoint(const Match& m, MatchResult& result, int checkpointEvery) {
    if (m.Tick % checkpointEvery == 0) result.Checkpoints.push_back(m.Hash());
}

} // namespace

MatchResult MatchRunner::Play(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1,
                              const BotSettings& bot0, const BotSettings& bot1, int checkpointEvery) {
    CheckInterval(checkpointEvery);
    Match m(seed, deck0, deck1);
    Bot bots[2] = {Bot(0, seed, bot0), Bot(1, seed, bot1)};
    MatchResult result;
    result.Seed = seed;
    std::vector<PlayInput> plays;
    while (!m.Ended) {
        plays.clear();
        // Both bots see the same state before either play is applied.
        for (Bot& bot : bots) {
            const std::optional<PlayInput> play = bot.Decide(m);
            if (play.has_value() && !m.CheckPlay(*play).has_value()) plays.push_back(*play);
        }
        for (const PlayInput& play : plays) Record(result, m.Tick, play);
        m.Step(plays);
        Checkpoint(m, result, checkpointEvery);
    }
    Finish(m, result);
    return result;
}

MatchResult MatchRunner::Replay(std::uint32_t seed, std::span<const int> deck0, std::span<const int> deck1,
                                std::span<const TimedInput> log, int checkpointEvery) {
    CheckInterval(checkpointEvery);
    Match m(seed, deck0, deck1);
    MatchResult result;
    result.Seed = seed;
    std::vector<PlayInput> plays;
    std::size_t i = 0;
    while (!m.Ended) {
        plays.clear();
        for (; i < log.size() && log[i].Tick == m.Tick; ++i) {
            const PlayInput& play = log[i].Input;
            // A log is outside input: a seat the match does not have would index past the counters.
            if (play.Player != 0 && play.Player != 1) continue;
            plays.push_back(play);
            Record(result, m.Tick, play);
        }
        // The match drops the plays it refuses; they stay recorded.
        m.Step(plays);
        Checkpoint(m, result, checkpointEvery);
    }
    Finish(m, result);
    return result;
}

std::vector<int> MatchRunner::Deck(std::span<const std::string_view> ids) {
    std::vector<int> deck;
    deck.reserve(ids.size());
    for (std::string_view id : ids) deck.push_back(Cards::IndexOf(id));
    return deck;
}

MatchResult& MatchRunner::Finish(const Match& m, MatchResult& result) {
    result.Winner = m.Winner;
    result.Reason = m.EndReason;
    result.Ticks = m.Tick;
    result.Crowns = {m.Players[0].Crowns, m.Players[1].Crowns};
    // Always the final state's hash last, even when a checkpoint was just taken at this tick.
    result.Checkpoints.push_back(m.Hash());
    return result;
}

} // namespace Quildor::Sim
