#pragma once

namespace Quildor::Sim {

// The practice bot's tuning. A new instance holds the Default values.
class BotSettings {
public:
    // The bot decides only on ticks where (tick + seat * 5) is a multiple of this.
    int ThinkEvery = 10;
    // Ticks simulated ahead for each candidate play.
    int Horizon = 60;
    // Accepted candidate plays per hand card, at most.
    int CellsPerCard = 5;
    // Per mille of the best score's magnitude by which a candidate may fall short and still be chosen.
    int Slack = 20;
    // Ticks the bot may hold back to afford its big card (0: never).
    int SaveForBig = 0;

    static BotSettings Default();
    // The preset of a practice level: 0 and 1 are the gentle ones, any other level is the strongest.
    static BotSettings Practice(int level);
    static BotSettings Novice();
    static BotSettings Fast();

    bool operator==(const BotSettings&) const = default;
};

} // namespace Quildor::Sim
