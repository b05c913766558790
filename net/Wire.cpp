/*
 * Writes the words of protocol lines and reads them back, keeping no state between calls. Three
 * separators nest: spaces between words, ';' between list entries, ',' between an entry's fields.
 * SplitAt undoes all three, and ReadNumber does the work behind each integer reader. Free text
 * must not carry a separator into a line, so Name replaces them and Id drops them. Each list
 * reader depends on the field order its writer uses.
 */
#include "net/Wire.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "net/WireUtf8.h"

namespace Quildor::Sim::Net {

namespace {

// A word as it may appear in an error message: short, and printable whatever the peer sent.
std::string Quote(std::string_view word) {
    constexpr std::size_t Shown = 24;
    std::string out = "\"";
    for (std::size_t i = 0; i < word.size() && i < Shown; ++i) {
        const char c = word[i];
        // Bytes from 0x80 up fail this test whether char is signed or not, so a multi-byte
        // character shows as several question marks.
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    if (word.size() > Shown) out += "...";
    out += '"';
    return out;
}

// ASCII blanks only. Wider white space that WireUtf8::IsWhiteSpace accepts, such as U+00A0, makes
// a number malformed.
bool IsNumberBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads [blanks][sign]digits[blanks] into [min, max]; throws with `what` naming the width.
std::int64_t ReadNumber(std::string_view s, std::int64_t min, std::uint64_t max, const char* what) {
    auto fail = [&]() -> std::int64_t {
        throw std::invalid_argument(std::string("expected ") + what + ", got " + Quote(s));
    };
    std::size_t i = 0;
    while (i < s.size() && IsNumberBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // The magnitude a negative value may reach: |min|, computed without overflowing.
    const std::uint64_t limit = !negative ? max : min == 0 ? 0 : static_cast<std::uint64_t>(-(min + 1)) + 1;
    const std::size_t digitsFrom = i;
    std::uint64_t magnitude = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(s[i] - '0');
        // Tests before multiplying, so magnitude never passes limit or wraps. With limit
        // 2147483647 and magnitude 214748364, a 7 passes because (limit - 7) / 10 is 214748364,
        // while an 8 gives 214748363 and fails. The first test keeps limit - digit from wrapping
        // when limit is small, as for a negative UInt, where it is 0.
        if (digit > limit || magnitude > (limit - digit) / 10) return fail();
        magnitude = magnitude * 10 + digit;
    }
    // Rejects an empty word, blanks alone and a lone sign.
    if (i == digitsFrom) return fail();
    while (i < s.size() && IsNumberBlank(s[i])) ++i;
    if (i != s.size()) return fail();
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // Negating through unsigned arithmetic reaches the most negative value without overflow.
    return static_cast<std::int64_t>(0 - magnitude);
}

// Yields one part more than there are separators: "a,,b" gives three, the middle one empty, and
// empty input gives one empty part. The parts are views, so the text behind `s` must outlive them.
std::vector<std::string_view> SplitAt(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(from));
            return parts;
        }
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
}

void AppendNumber(std::string& out, std::int64_t v) {
    // The longest value, -9223372036854775808, takes 20 characters and to_chars adds no
    // terminator, so the conversion cannot run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The field order must match the indexes ParseInputs and ParseLog read.
void AppendPlay(std::string& out, const PlayInput& p) {
    AppendNumber(out, p.Player);
    out += ',';
    AppendNumber(out, p.Card);
    out += ',';
    AppendNumber(out, p.CellX);
    out += ',';
    AppendNumber(out, p.CellY);
}

// Reads the fields of one list entry: `count` numbers, parts beyond them ignored.
std::array<int, 5> ReadEntry(std::string_view entry, std::size_t count, const char* list) {
    const auto parts = SplitAt(entry, ',');
    if (parts.size() < count)
        throw std::invalid_argument(std::string(list) + " entry " + Quote(entry) + " has fewer than " +
                                    std::to_string(count) + " fields");
    // `count` must not exceed the array's 5; slots past it stay 0.
    std::array<int, 5> fields{};
    for (std::size_t i = 0; i < count; ++i) fields[i] = Wire::Int(parts[i]);
    return fields;
}

// Without this test SplitAt would turn an empty list into one empty entry and ReadEntry would
// throw.
bool IsNoEntries(std::string_view s) {
    return s.empty() || s == "-";
}

} // namespace

std::vector<std::string> Wire::Split(std::string_view line) {
    std::vector<std::string> words;
    // Trim knows Unicode white space, so a trailing carriage return goes too, but inside the line
    // only a plain space separates.
    for (const std::string_view part : SplitAt(WireUtf8::Trim(line), ' ')) words.emplace_back(part);
    return words;
}

int Wire::Int(std::string_view s) {
    return static_cast<int>(ReadNumber(s, std::numeric_limits<int>::min(),
                                       static_cast<std::uint64_t>(std::numeric_limits<int>::max()),
                                       "a 32-bit number"));
}

std::int64_t Wire::Long(std::string_view s) {
    return ReadNumber(s, std::numeric_limits<std::int64_t>::min(),
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()),
                      "a 64-bit number");
}

std::uint32_t Wire::UInt(std::string_view s) {
    // A negative sign is allowed only on zero.
    return static_cast<std::uint32_t>(
        ReadNumber(s, 0, std::numeric_limits<std::uint32_t>::max(), "an unsigned 32-bit number"));
}

// Works on decoded characters, so malformed bytes come out as U+FFFD and the result is valid
// UTF-8. Separators, white space and controls become '_' to keep the name one word. Fifteen
// letters followed by a two-unit emoji give just the letters, since 15 + 2 exceeds 16, and nothing
// after the emoji is considered.
std::string Wire::Name(std::string_view name) {
    constexpr int MaxUnits = 16;
    const std::string_view trimmed = WireUtf8::Trim(name);
    if (trimmed.empty()) return "Player";
    std::string out;
    int units = 0;
    for (std::size_t at = 0; at < trimmed.size();) {
        const WireUtf8::Char ch = WireUtf8::Decode(trimmed, at);
        // A character outside the basic plane takes two units; one that no longer fits is left
        // out whole rather than cut in half.
        if (units + WireUtf8::Units(ch.Code) > MaxUnits) break;
        units += WireUtf8::Units(ch.Code);
        at += ch.Bytes;
        const bool replace = WireUtf8::IsWhiteSpace(ch.Code) || WireUtf8::IsControl(ch.Code) ||
                             ch.Code == ',' || ch.Code == ';';
        WireUtf8::Append(out, replace ? U'_' : ch.Code);
    }
    return out;
}

// Drops characters instead of replacing them: "Red_Oak 7" becomes "edak7". The limit counts kept
// characters. When nothing is left the result is "-", so the word is never empty.
std::string Wire::Id(std::string_view id) {
    constexpr std::size_t MaxLength = 40;
    std::string out;
    for (const char c : id) {
        if (out.size() == MaxLength) break;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    }
    return out.empty() ? "-" : out;
}

std::string Wire::Deck(std::span<const int> deck) {
    std::string out;
    for (std::size_t i = 0; i < deck.size(); ++i) {
        if (i > 0) out += ',';
        AppendNumber(out, deck[i]);
    }
    return out;
}

std::vector<int> Wire::ParseDeck(std::string_view s) {
    std::vector<int> deck;
    for (const std::string_view part : SplitAt(s, ',')) deck.push_back(Int(part));
    return deck;
}

std::string Wire::Inputs(std::span<const PlayInput> inputs) {
    // A lone "-" keeps the word present; an empty one at the end of a line would be trimmed away
    // by Split, leaving the line a word short.
    if (inputs.empty()) return "-";
    std::string out;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0) out += ';';
        AppendPlay(out, inputs[i]);
    }
    return out;
}

std::vector<PlayInput> Wire::ParseInputs(std::string_view s) {
    std::vector<PlayInput> plays;
    if (IsNoEntries(s)) return plays;
    for (const std::string_view entry : SplitAt(s, ';')) {
        const auto f = ReadEntry(entry, 4, "input");
        plays.push_back(PlayInput(f[0], f[1], f[2], f[3]));
    }
    return plays;
}

std::string Wire::Log(std::span<const TimedInput> log) {
    if (log.empty()) return "-";
    std::string out;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (i > 0) out += ';';
        AppendNumber(out, log[i].Tick);
        out += ',';
        AppendPlay(out, log[i].Input);
    }
    return out;
}

std::vector<TimedInput> Wire::ParseLog(std::string_view s) {
    std::vector<TimedInput> log;
    if (IsNoEntries(s)) return log;
    for (const std::string_view entry : SplitAt(s, ';')) {
        const auto f = ReadEntry(entry, 5, "log");
        log.push_back(TimedInput(f[0], PlayInput(f[1], f[2], f[3], f[4])));
    }
    return log;
}

std::string Wire::Look(std::string_view captain, std::string_view costume, std::string_view hall,
                       std::string_view lantern) {
    return Id(captain) + "," + Id(costume) + "," + Id(hall) + "," + Id(lantern);
}

// Unlike the list readers, this does not throw: a word without exactly four parts gives four empty
// strings. Each part passes through Id again, and "-" turns back into an empty string, so
// "oak,-,pine," gives "oak", "", "pine", "".
std::array<std::string, 4> Wire::ParseLook(std::string_view word) {
    std::array<std::string, 4> look;
    if (word.empty()) return look;
    const auto parts = SplitAt(word, ',');
    if (parts.size() != look.size()) return look;
    for (std::size_t i = 0; i < look.size(); ++i) {
        std::string id = Id(parts[i]);
        if (id != "-") look[i] = std::move(id);
    }
    return look;
}

std::string Wire::Hex(std::uint64_t h) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right with the lowest four bits each round, so leading zeros stay: 255 gives
    // fourteen zeros, then ff.
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = Digits[h & 0xF];
    return out;
}

// An empty captain is written as "-", which keeps the version in its place as the fifth word.
std::string Wire::Join(std::string_view name, std::span<const int> deck, std::string_view captain) {
    return "join " + Name(name) + " " + Deck(deck) + " " + Id(captain) + " " + std::to_string(RulesVersion);
}

std::string Wire::Play(int seq, int card, int x, int y) {
    std::string out = "play ";
    AppendNumber(out, seq);
    out += ' ';
    AppendNumber(out, card);
    out += ' ';
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, y);
    return out;
}

std::string Wire::Emote(std::string_view id) {
    return "emote " + Id(id);
}

std::string Wire::Start(std::string_view kind, std::string_view match, std::uint32_t seed, int you, int delay,
                        std::string_view token, std::span<const int> deck0, std::span<const int> deck1,
                        std::string_view name0, std::string_view name1) {
    std::string out;
    // `kind`, `match` and, further on, `token` go in as given, unlike the names, so they must be
    // non-empty and free of spaces or the later words shift.
    out.append(kind).append(" ").append(match).append(" ");
    // Widening to 64 bits keeps a seed above 2147483647 positive, in the form UInt reads.
    AppendNumber(out, seed);
    out += ' ';
    AppendNumber(out, you);
    out += ' ';
    AppendNumber(out, delay);
    out.append(" ").append(token).append(" ");
    out.append(Deck(deck0)).append(" ").append(Deck(deck1)).append(" ");
    out.append(Name(name0)).append(" ").append(Name(name1));
    return out;
}

std::string Wire::Tick(int tick, std::span<const PlayInput> inputs) {
    std::string out = "tick ";
    AppendNumber(out, tick);
    out += ' ';
    out += Inputs(inputs);
    return out;
}

} // namespace Quildor::Sim::Net
