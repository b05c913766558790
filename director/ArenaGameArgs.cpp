// The command line.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "director/ArenaGame.h"

namespace Quildor::Arena {
namespace {

// Turns the command line into the game's settings. ReadArgs walks the arguments once, tests each
// as an option name and takes the argument after it as that option's value. Numbers go through
// ParseWhole or ParseFraction, lists through ParseList, and both number parsers trim with
// TrimBlanks first. A parser answers nullopt for text it can't read in full, and ReadArgs then
// leaves the setting as it was, so a mistyped number never replaces a default.
std::string_view TrimBlanks(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal number with an optional sign and surrounding blanks, within T's range.
template <typename T>
std::optional<T> ParseWhole(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    // Reading into an unsigned type makes from_chars refuse a sign, so a second one, as in "+-5",
    // fails here.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // Stopping before the end of the text counts as failure too, so "12x" is refused rather than
    // read as 12.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (negative) {
        // "-0" is zero for unsigned types as well; any other negative number is refused for them
        // below.
        if (magnitude == 0) return T{0};
        if constexpr (std::numeric_limits<T>::is_signed) {
            // The negative side reaches one further than the positive: for a 32-bit int,
            // -2147483648 passes and -2147483649 doesn't.
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1)
                return std::nullopt;
            return static_cast<T>(-static_cast<std::int64_t>(magnitude));
        } else {
            return std::nullopt;
        }
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(magnitude);
}

// A decimal fraction in the invariant form: blanks around, a sign, digits with one decimal point,
// an exponent. Words for infinity and not-a-number read as such; their callers turn them away.
std::optional<float> ParseFraction(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // For floats from_chars takes a minus itself, so without this check "+-1" would be read as -1.
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

// Splits at commas and keeps the pieces that parse accepts, in order: "1,x,3" read as whole
// numbers gives 1 and 3. An empty text or a trailing comma yields an empty piece, which both
// number parsers refuse.
template <typename T, typename Parse>
std::vector<T> ParseList(std::string_view s, Parse parse) {
    std::vector<T> out;
    for (std::size_t start = 0; start <= s.size();) {
        std::size_t comma = s.find(',', start);
        if (comma == std::string_view::npos) comma = s.size();
        if (const std::optional<T> v = parse(s.substr(start, comma - start))) out.push_back(*v);
        start = comma + 1;
    }
    return out;
}

} // namespace

ArenaGame::Args ArenaGame::ReadArgs(std::span<const std::string_view> argv, std::uint32_t tickCount) {
    Args a;
    // The tick count is the seed unless a readable -seed replaces it.
    a.seed = tickCount;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view name = argv[i];
        if (name == "-stats") a.showStats = true;
        if (name == "-dragtest") a.dragTest = true;
        if (name == "-autoplay") a.autoplay = true;
        // The options below need a value, so a name in last place is passed over; the flags above
        // have already been read by then.
        if (i + 1 >= argv.size()) continue;
        const std::string_view value = argv[i + 1];
        if (name == "-snapshot") {
            a.snapshotPath = std::string(value);
        } else if (name == "-home") {
            std::vector<int> tabs = ParseList<int>(value, ParseWhole<int>);
            // A list with no readable entry leaves the default in place.
            if (!tabs.empty()) a.homeShots = std::move(tabs);
        } else if (name == "-seed") {
            if (const auto seed = ParseWhole<std::uint32_t>(value)) a.seed = *seed;
        } else if (name == "-online") {
            a.argUrl = std::string(value);
        } else if (name == "-timescale") {
            // Not a number, infinite or negative: none of them is a speed the game can run at.
            if (const auto scale = ParseFraction(value); scale && std::isfinite(*scale) && *scale >= 0)
                a.timeScale = *scale;
        } else if (name == "-shots") {
            std::vector<float> times =
                ParseList<float>(value, [](std::string_view part) -> std::optional<float> {
                    const auto t = ParseFraction(part);
                    // Infinity and not-a-number parse as fractions, so they are dropped here, one
                    // entry at a time, and the other times stay.
                    if (!t || !std::isfinite(*t)) return std::nullopt;
                    return t;
                });
            if (!times.empty()) a.shotTimes = std::move(times);
        } else if (name == "-netdrop") {
            if (const auto tick = ParseWhole<int>(value)) a.netDropAt = *tick;
        }
    }
    return a;
}

} // namespace Quildor::Arena
