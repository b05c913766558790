/*
 * Converts between UTF-8 and code points and turns a text into positioned glyphs, lines and
 * underline runs. LayOutText decodes the text, strips the underline tags, and gives each character
 * a pen position as if its paragraph were never wrapped. It then assigns characters to lines, and
 * a last pass shifts the positions so that each line starts at 0. Three arrays parallel to the
 * characters (pen, advance, line) carry the results from pass to pass.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace Quildor::Engine::Ui {
namespace {

struct Char {
    char32_t c;
    bool underline;
};

// The text's characters with their underline flag; the tags themselves are dropped.
std::vector<Char> Parse(std::u32string_view text, bool rich) {
    std::vector<Char> out;
    out.reserve(text.size());
    bool underline = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the two exact tags are taken out; another "<" stays as text. Tags do not nest, so
        // one closing tag ends the underline, and an unclosed one runs to the end of the text.
        if (rich && text[i] == U'<') {
            if (text.substr(i, 3) == U"<u>") {
                underline = true;
                // Two here plus the loop's own step passes the three characters of the tag.
                i += 2;
                continue;
            }
            if (text.substr(i, 4) == U"</u>") {
                underline = false;
                i += 3;
                continue;
            }
        }
        out.push_back({text[i], underline});
    }
    return out;
}

} // namespace

// Does not fail: a byte that starts no valid sequence yields one U+FFFD and decoding resumes at
// the very next byte. Thus C3 41 gives U+FFFD and then "A", and the good character is not
// swallowed.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The last continuation byte would be at i + extra, so a sequence cut off by the end of
        // the text is caught before any read past it.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The shift leaves 5, 4 or 3 payload bits of the lead byte. For E2 82 AC that is 2, then
        // 0x82, then 0x20AC, the euro sign.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        static constexpr char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. C0 AF, for
        // example, decodes to 0x2F, below the 0x80 that two bytes must reach.
        if (!ok || c < Least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Expects valid code points, as DecodeUtf8 gives them; there is no range check here. 0x20AC takes
// the three-byte branch and gives E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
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
    return out;
}

TextBlock LayOutText(ITextMeasurer& m, std::string_view text, const TextLayoutOptions& o) {
    TextBlock block;
    // Filled in before the return for empty text, so a caller can still learn the line height; the
    // text field relies on this.
    block.Metrics = m.Metrics(o.Font);
    std::vector<Char> chars = Parse(DecodeUtf8(text), o.RichText);
    if (chars.empty()) return block;

    // Pen positions along each paragraph as if it were one line; wrapping then cuts it at spaces.
    std::vector<float> pen(chars.size()), advance(chars.size());
    // -1 marks a character that is not drawn: line breaks keep it, and spaces dropped at a wrap
    // get it back.
    std::vector<int> line(chars.size(), -1);
    bool wrap = o.WrapWidth > 0;
    int lineIndex = 0;
    size_t para = 0;
    // The test includes the size itself, so a final line break opens one more, empty line: "a\n"
    // has two lines, "a" has one.
    while (para <= chars.size()) {
        size_t end = para;
        while (end < chars.size() && chars[end].c != U'\n') ++end;
        float x = 0;
        for (size_t i = para; i < end; ++i) {
            // Spacing and kerning go between neighbours only, so none comes before a paragraph's
            // first character or after its last.
            if (i > para) x += o.LetterSpacing + m.Kerning(o.Font, chars[i - 1].c, chars[i].c);
            pen[i] = x;
            advance[i] = m.Advance(o.Font, chars[i].c);
            x += advance[i];
        }
        // Greedy breaking: a word goes on the current line while the line, up to the word's end,
        // fits in the wrap width; the spaces before a word that starts a new line are dropped.
        float lineOrigin = para < end ? pen[para] : 0;
        bool lineHasWord = false;
        size_t lastWordEnd = para;
        size_t i = para;
        while (i < end) {
            if (chars[i].c == U' ') {
                // Provisional: if the next word wraps, the spaces before it are taken off the line
                // again.
                line[i] = lineIndex;
                ++i;
                continue;
            }
            size_t wordEnd = i;
            while (wordEnd < end && chars[wordEnd].c != U' ') ++wordEnd;
            float right = pen[wordEnd - 1] + advance[wordEnd - 1];
            // Without the lineHasWord test, a first word wider than the line would leave an empty
            // line above it. The small slack absorbs float rounding. With advances of 10 and a
            // width of 50, "aaa bbb" ends at 70, so the second word wraps and the new origin is
            // 40.
            if (wrap && lineHasWord && right - lineOrigin > o.WrapWidth + 1e-3f) {
                for (size_t k = lastWordEnd; k < i; ++k) line[k] = -1;
                ++lineIndex;
                lineOrigin = pen[i];
            }
            for (size_t k = i; k < wordEnd; ++k) line[k] = lineIndex;
            lineHasWord = true;
            lastWordEnd = wordEnd;
            i = wordEnd;
        }
        // Counted even when the paragraph is empty, so blank lines take up height.
        ++lineIndex;
        para = end + 1;
    }

    // Lines: positions relative to the line's first character; widths without trailing spaces.
    block.Lines.resize(static_cast<size_t>(lineIndex));
    std::vector<float> origin(block.Lines.size(), 0);
    std::vector<bool> started(block.Lines.size(), false);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (line[i] < 0 || chars[i].c == U'\n') continue;
        auto l = static_cast<size_t>(line[i]);
        if (!started[l]) {
            // Subtracting the first kept character's pen position also removes the spacing and
            // kerning that led up to it across the break.
            origin[l] = pen[i];
            started[l] = true;
        }
        float x = pen[i] - origin[l];
        block.Glyphs.push_back({chars[i].c, x, line[i]});
        // Spaces inside a line still count, through the position of the word after them; "a b "
        // with advances of 10 is 30 wide.
        if (chars[i].c != U' ') block.Lines[l].Width = std::max(block.Lines[l].Width, x + advance[i]);
        if (chars[i].underline) {
            auto& u = block.Underlines;
            // A run is extended only from an underlined neighbour on the same line, so spaces
            // between underlined words are covered and a wrap starts a new run.
            if (!u.empty() && u.back().Line == line[i] && i > 0 && chars[i - 1].underline &&
                line[i - 1] == line[i])
                u.back().X1 = x + advance[i];
            else
                u.push_back({line[i], x, x + advance[i]});
        }
    }
    float lh = block.Metrics.LineHeight;
    float width = 0;
    for (size_t l = 0; l < block.Lines.size(); ++l) {
        // With a line height of 20 and an ascender of 15, the baselines lie at 15 and 35, and two
        // lines are 40 high.
        block.Lines[l].Baseline = static_cast<float>(l) * lh + block.Metrics.Ascender;
        width = std::max(width, block.Lines[l].Width);
    }
    block.Size = {width, static_cast<float>(block.Lines.size()) * lh};
    return block;
}

} // namespace Quildor::Engine::Ui
