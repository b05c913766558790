#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/PlayInput.h"
#include "sim/TimedInput.h"

namespace Quildor::Sim::Net {

// The line protocol spoken with the match server: one line of space-separated words per message.
// Holds the formatters of the client's lines, the readers of the fields it receives, the sanitising
// rules for names and identifiers, and the formatters only the server uses (it shares this code).
// Every operation is pure. Readers throw std::invalid_argument on a malformed field; numbers are
// written and read in the same fixed, locale-independent form everywhere.
class Wire {
public:
    Wire() = delete;

    // Version of the battle rules this build plays; the last word of the join line.
    static constexpr int RulesVersion = 1;
    // Identifies the exact rules build shared by this client and the server; never sent.
    static constexpr std::string_view RulesFingerprint = "9d4e1a7c3b60f285";

    // The words of a line: trimmed at both ends, then split at every single space (two spaces in a
    // row give an empty word). An empty line gives one empty word.
    static std::vector<std::string> Split(std::string_view line);

    // Numbers: optional blanks, an optional sign, decimal digits, optional blanks; the value must
    // fit the width. Anything else throws.
    static int Int(std::string_view s);
    static std::int64_t Long(std::string_view s);
    static std::uint32_t UInt(std::string_view s);

    static std::string Name(std::string_view name);
    static std::string Id(std::string_view id);

    static std::string Deck(std::span<const int> deck);
    static std::vector<int> ParseDeck(std::string_view s);

    static std::string Inputs(std::span<const PlayInput> inputs);
    static std::vector<PlayInput> ParseInputs(std::string_view s);

    static std::string Log(std::span<const TimedInput> log);
    static std::vector<TimedInput> ParseLog(std::string_view s);

    // Captain, costume, hall and lantern.
    static std::string Look(std::string_view captain, std::string_view costume, std::string_view hall,
                            std::string_view lantern);
    static std::array<std::string, 4> ParseLook(std::string_view word);

    static std::string Hex(std::uint64_t h);

    // Lines the client sends.
    static std::string Join(std::string_view name, std::span<const int> deck, std::string_view captain = {});
    static std::string Play(int seq, int card, int x, int y);
    static std::string Emote(std::string_view id);

    // Lines only the server sends: the first ten words of a start or resume line, and a tick line.
    static std::string Start(std::string_view kind, std::string_view match, std::uint32_t seed, int you,
                             int delay, std::string_view token, std::span<const int> deck0,
                             std::span<const int> deck1, std::string_view name0, std::string_view name1);
    static std::string Tick(int tick, std::span<const PlayInput> inputs);
};

} // namespace Quildor::Sim::Net
