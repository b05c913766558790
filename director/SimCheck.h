#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace Quildor::Arena {

// The headless self-check: three bot-against-bot matches from fixed seeds and decks, one log line
// each. Their hashes must agree across compilers, optimisation levels and machines.
class SimCheck {
public:
    static constexpr std::array<std::string_view, 8> Deck0{"oni",        "kappa",  "yosuzume", "bakeneko",
                                                           "kasa-obake", "tsutsu", "hanabi",   "hitodama"};
    static constexpr std::array<std::string_view, 8> Deck1{
        "nurikabe", "kitsune", "chochin-obake", "kamaitachi", "yuki-onna", "taiko-tower", "kaze", "uchiage"};
    static constexpr std::array<std::uint32_t, 3> Seeds{1, 7, 20261122};
    static constexpr int CheckpointEvery = 50;

    // When some argument is exactly "-simcheck": plays the three matches, writes
    // "Quildor simcheck seed ...: ... (<n> ms)" for each to `out`, and answers true (the caller then
    // quits without building anything of the game). Otherwise answers false at once.
    static bool RunIfAsked(std::span<const std::string_view> args, std::ostream& out);
};

} // namespace Quildor::Arena
