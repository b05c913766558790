/*
 * Decodes and encodes UTF-8 one character at a time and sorts characters into white space and
 * controls. Decode does the checking and yields either a valid code point or U+FFFD; Trim steps
 * through text with it, and Append turns such code points back into bytes.
 */
#include "net/WireUtf8.h"

namespace Quildor::Sim::Net {

// `at` must lie inside `s`. A failed sequence uses up one byte only, so a good character right
// behind a broken lead byte is still read.
WireUtf8::Char WireUtf8::Decode(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len = 0;
    char32_t code = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, code = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, code = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, code = b0 & 0x07, min = 0x10000;
    } else {
        // Continuation bytes, C0 and C1 (which could only start overlong forms) and F5 upwards
        // cannot begin a character.
        return {Replacement, 1};
    }
    if (at + len > s.size()) return {Replacement, 1};
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return {Replacement, 1};
        // Each continuation byte adds six bits: for E2 82 AC the code goes 2, 130, 8364, which is
        // U+20AC.
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {Replacement, 1};
    return {code, len};
}

// Does not check its argument: the caller must keep out surrogates and values above U+10FFFF,
// which Decode never returns.
void WireUtf8::Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool WireUtf8::IsWhiteSpace(char32_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) return true;
    if (c < 0x1680) return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool WireUtf8::IsControl(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

std::string_view WireUtf8::Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const Char ch = Decode(s, begin);
        if (!IsWhiteSpace(ch.Code)) break;
        begin += ch.Bytes;
    }
    // Scan forward once more to find where the last non-blank character ends: decoding backwards
    // through malformed bytes would not agree with the forward reading.
    std::size_t end = begin;
    for (std::size_t at = begin; at < s.size();) {
        const Char ch = Decode(s, at);
        at += ch.Bytes;
        // Blanks are taken in only once something else follows them, so inner ones stay and text
        // of blanks alone gives an empty view.
        if (!IsWhiteSpace(ch.Code)) end = at;
    }
    return s.substr(begin, end - begin);
}

} // namespace Quildor::Sim::Net
