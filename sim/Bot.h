#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/BotSettings.h"
#include "sim/Match.h"
#include "sim/PlayInput.h"
#include "sim/Rng.h"

namespace Quildor::Sim {

// The built-in opponent: proposes at most one play for its seat. It tries a few candidate plays on
// copies of the match, scores each outcome and picks at random among the near-best, or waits. It
// has its own seeded generator, so a bot fed the same matches makes the same choices.
class Bot {
public:
    // The generator starts at seed XOR ((player + 1) * 0x9E3779B9), so the two seats of one match
    // seed differ.
    Bot(int player, std::uint32_t seed, const BotSettings& settings = BotSettings::Default());

    int Player() const { return player; }
    const BotSettings& Settings() const { return settings; }

    // A play for the bot's seat, or nothing to wait. Steps only clones of `m`; changes only the
    // bot's generator and saving tick.
    std::optional<PlayInput> Decide(const Match& m);

    // How good the position is for seat `me`: an ended match is +-1000000000 (0 for a draw), else
    // crowns, energy and the weighted hit points of what stands on the board.
    static std::int64_t Score(const Match& m, int me);

private:
    // Lets the unit tests reach the private rules (candidate cells, saving, threat) one at a time.
    friend struct BotTestAccess;

    struct Point {
        int X = 0;
        int Y = 0;
    };

    // `threat` is MainThreat(m), found once per decision.
    bool Saving(const Match& m, const PlayerState& me, const Entity* threat, int& big);
    std::vector<PlayInput> Candidates(const Match& m, const Entity* threat);
    std::int64_t Evaluate(const Match& m, const std::optional<PlayInput>& play) const;
    const Entity* MainThreat(const Match& m) const;
    std::vector<Point> UnitCells(const Match& m, int card, const Entity* threat);
    std::vector<Point> SpellCells(const Match& m) const;
    const Entity* NearestOwnTower(const Match& m, const Entity& threat) const;
    static Point Cell(int x, int y);
    Point Own(int cx, int cy) const;

    int player;
    BotSettings settings;
    Rng rng;
    int savingSince = -1; // the tick at which the bot started saving for its big card; -1 when not
    // The match each look-ahead is copied into and stepped, kept from one to the next so that a
    // decision allocates nothing once it has grown. Not part of what the bot decides from.
    mutable std::optional<Match> lookAhead;
};

} // namespace Quildor::Sim
