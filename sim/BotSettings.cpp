/*
 * Supplies the tuning presets of the bot: the default is a plain instance with the class's own
 * field values, while the others set all five fields through one helper.
 */
#include "sim/BotSettings.h"

namespace Quildor::Sim {

namespace {

BotSettings Make(int thinkEvery, int horizon, int cellsPerCard, int slack, int saveForBig) {
    BotSettings s;
    s.ThinkEvery = thinkEvery;
    s.Horizon = horizon;
    s.CellsPerCard = cellsPerCard;
    s.Slack = slack;
    s.SaveForBig = saveForBig;
    return s;
}

} // namespace

BotSettings BotSettings::Default() {
    return BotSettings{};
}

BotSettings BotSettings::Practice(int level) {
    switch (level) {
        case 0:
            return Make(40, 30, 2, 300, 0);
        case 1:
            return Make(24, 45, 3, 120, 0);
        default:
            // The one preset here that saves for a big card, for up to 300 ticks.
            return Make(10, 100, 5, 20, 300);
    }
}

BotSettings BotSettings::Novice() {
    return Make(60, 20, 1, 1000, 0);
}

BotSettings BotSettings::Fast() {
    return Make(20, 40, 3, 20, 0);
}

} // namespace Quildor::Sim
