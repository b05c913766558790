#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Rng.h"

namespace Quildor::Sim {

// The fixed decks (practice bot, teaching) and the random-deck rule.
struct Decks {
    using IdDeck = std::array<std::string_view, 8>;

    static constexpr int MinAntiAir = 2;

    static constexpr IdDeck TeachGround{"bake-zori",  "kamaitachi", "kasa-obake", "tanuki",
                                        "rokurokubi", "nurikabe",   "hanabi",     "kaze"};
    static constexpr IdDeck TeachAir{"yosuzume",   "chochin-obake", "nue",    "bake-zori",
                                     "kamaitachi", "tanuki",        "hanabi", "kaze"};
    // Three levels of three decks.
    static constexpr std::array<std::array<IdDeck, 3>, 3> BotDecks{{
        {{
            {"bake-zori", "kamaitachi", "kappa", "kasa-obake", "taiko-tower", "tanuki", "hanabi", "yosuzume"},
            {"oni", "kappa", "yosuzume", "rokurokubi", "nurikabe", "tsutsu", "hanabi", "kaze"},
            {"bakeneko", "kappa", "ittan-momen", "kamaitachi", "chochin-obake", "taiko-tower", "kaze",
             "hitodama"},
        }},
        {{
            {"kasa-obake", "chochin-obake", "bakeneko", "kamaitachi", "kappa", "yosuzume", "hanabi",
             "hitodama"},
            {"nurikabe", "oni", "tanuki", "rokurokubi", "kitsune", "yuki-onna", "hanabi", "kaze"},
            {"yosuzume", "nue", "tengu", "ittan-momen", "chochin-obake", "kappa", "hanabi", "hitodama"},
        }},
        {{
            {"gashadokuro", "kappa", "nue", "bakeneko", "bake-zori", "yuki-onna", "hanabi", "hitodama"},
            {"nurikabe", "kitsune", "chochin-obake", "kamaitachi", "yuki-onna", "taiko-tower", "kaze",
             "uchiage"},
            {"yatai", "tsutsu", "kappa", "kitsune", "kasa-obake", "tengu", "hanabi", "uchiage"},
        }},
    }};

    // Whether the card can attack air: not a spell, has unit stats, and targets the air bit.
    static bool HitsAir(int card);
    static int AntiAirCount(std::span<const int> deck);
    // A random playable deck with at least one spell and MinAntiAir cards that hit air.
    static std::vector<int> Random(Rng& rng);
    // One of the three decks of the level (clamped to 0..2), chosen with one draw of `rng`.
    static std::vector<int> ForBot(int level, Rng& rng);
    // The cards' ids joined by ", ".
    static std::string Describe(std::span<const int> deck);
};

} // namespace Quildor::Sim
