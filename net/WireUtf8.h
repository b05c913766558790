#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quildor::Sim::Net {

// The line protocol's texts travel as UTF-8, but its sanitising rules count and classify characters
// the way the server does: as 16-bit code units, with the server's notions of white space and
// control characters. These helpers bridge the two.
class WireUtf8 {
public:
    WireUtf8() = delete;

    // One decoded character: its code point and how many bytes it took. Malformed or truncated
    // sequences decode one byte at a time as U+FFFD, so decoding always moves forward.
    struct Char {
        char32_t Code;
        std::size_t Bytes;
    };

    static constexpr char32_t Replacement = 0xFFFD;

    static Char Decode(std::string_view s, std::size_t at);
    static void Append(std::string& out, char32_t code);

    static bool IsWhiteSpace(char32_t c);
    static bool IsControl(char32_t c);
    // 16-bit code units a character takes: 2 outside the basic plane, else 1.
    static int Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

    // The text without white space (in the sense above) at either end.
    static std::string_view Trim(std::string_view s);
};

} // namespace Quildor::Sim::Net
