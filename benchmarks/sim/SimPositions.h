#pragma once

// Positions the simulation and bot benchmarks step from: the busy mid-match position, crowds of a
// chosen size for the cost of a tick as the board fills, and the busiest moment of a bot match.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "sim/Bot.h"
#include "sim/Cards.h"
#include "sim/Match.h"
#include "sim/MatchRunner.h"
#include "sim/Rng.h"

namespace Quildor::Sim::BenchPositions {

inline const std::vector<int>& BusyDeck(int seat) {
    static const std::vector<int> deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
    static const std::vector<int> deck1 = {5, 3, 2, 11, 9, 18, 20, 21};
    return seat == 0 ? deck0 : deck1;
}

// Both seats pour cards into both lanes with energy to spare until the armies have met: a
// position with dozens of units, buildings, projectiles and fights under way.
inline const Match& Busy() {
    static const Match busy = [] {
        Match m(12345, BusyDeck(0), BusyDeck(1));
        while (m.Tick < 420) {
            std::vector<PlayInput> plays;
            for (int seat = 0; seat < 2; ++seat) {
                m.Players[static_cast<std::size_t>(seat)].Energy = Match::MaxEnergy;
                if (m.Tick % 15 != seat) continue;
                const int card = m.Players[static_cast<std::size_t>(seat)].Hand[0];
                const int lane = (m.Tick / 15) % 2;
                int cx = lane == 0 ? 3 : 14;
                int cy = seat == 0 ? 12 : 19;
                if (Cards::Get(card).Kind == CardKind::Spell) cy = seat == 0 ? 19 : 12;
                const PlayInput play(seat, card, cx, cy);
                if (!m.CheckPlay(play)) plays.push_back(play);
            }
            m.Step(plays);
        }
        return m;
    }();
    return busy;
}

// Exactly `count` entities (the six towers included) at the start: both seats keep their halves
// topped up with units of every kind (ground and air, melee and ranged, a few buildings) for two
// seconds of play, so that the crowd walks, meets at the bridges and fights, then it is topped up
// once more with units that have finished deploying.
inline Match Crowd(std::size_t count) {
    // Every unit and building card of the table but the splitting and spawning ones, which would
    // make the count drift while the benchmark steps.
    static const std::vector<int> cards = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};
    const std::vector<int> deck = {0, 1, 2, 3, 5, 7, 8, 13};
    Match m(2024, deck, deck);
    Rng place(77);
    const auto topUp = [&] {
        while (m.Entities.size() < count) {
            const int seat = static_cast<int>(m.Entities.size() % 2);
            const int card = cards[static_cast<std::size_t>(place.Below(static_cast<int>(cards.size())))];
            const int x = 600 + place.Below(16800);
            const int y = 4000 + place.Below(10000);
            m.Spawn(card, seat, x, seat == 0 ? y : 32000 - y, 0);
        }
    };
    for (int tick = 0; tick < 40; ++tick) {
        topUp();
        m.Players[0].Energy = m.Players[1].Energy = Match::MaxEnergy;
        m.Step();
    }
    topUp();
    return m;
}

constexpr std::array<std::string_view, 8> BotIds0{"oni",        "kappa",  "yosuzume", "bakeneko",
                                                  "kasa-obake", "tsutsu", "hanabi",   "hitodama"};
constexpr std::array<std::string_view, 8> BotIds1{"nurikabe",  "kitsune",     "chochin-obake", "kamaitachi",
                                                  "yuki-onna", "taiko-tower", "kaze",          "uchiage"};

// The most crowded position on one of seat 0's thinking ticks in the regular time of a
// bot-against-bot match, with seat 0 given full energy so that every hand card has candidates.
inline Match BotMatchBusiest() {
    const std::vector<int> deck0 = MatchRunner::Deck(BotIds0);
    const std::vector<int> deck1 = MatchRunner::Deck(BotIds1);
    Match m(1, deck0, deck1);
    Bot bots[2] = {Bot(0, 1), Bot(1, 1)};
    Match busiest = m.Clone();
    std::vector<PlayInput> plays;
    while (!m.Ended && m.Tick < Match::RegularTicks) {
        if (m.Tick % 10 == 0 && m.Entities.size() > busiest.Entities.size()) busiest = m.Clone();
        plays.clear();
        for (Bot& bot : bots) {
            if (auto play = bot.Decide(m); play && !m.CheckPlay(*play)) plays.push_back(*play);
        }
        m.Step(plays);
    }
    busiest.Players[0].Energy = Match::MaxEnergy;
    return busiest;
}

} // namespace Quildor::Sim::BenchPositions
