#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Vec2.h"
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Engine::Ui {

// One character of laid-out text: its pen position on its line (from the line's left end) and
// the line it is on.
struct LaidGlyph {
    char32_t Char = 0;
    float X = 0;
    int Line = 0;
};

struct TextLine {
    float Width = 0;    // from the first character's pen position to the end of the last one's advance
    float Baseline = 0; // from the top of the block
};

struct Underline {
    int Line = 0;
    float X0 = 0, X1 = 0;
};

// A text laid out in lines: what a label measures and draws. Spaces at a wrap are dropped.
struct TextBlock {
    std::vector<LaidGlyph> Glyphs;
    std::vector<TextLine> Lines;
    std::vector<Underline> Underlines;
    FontMetrics Metrics;
    Vec2 Size; // the widest line by the number of lines times the line height
};

struct TextLayoutOptions {
    FontSpec Font;
    float LetterSpacing = 0; // added between neighbouring characters
    float WrapWidth = 0;     // lines break at spaces to stay within it; 0 or less: no wrapping
    bool RichText = true;    // "<u>" and "</u>" underline what they enclose
};

// Lays out text: UTF-8 (bad bytes read as U+FFFD), "\n" breaks the line, words wrap at spaces
// when a wrap width is given (a word wider than the line stands alone on its line and overflows).
// The width of a line is the measurer's advances with kerning plus the letter spacing between
// characters; an empty text has no lines and no size.
TextBlock LayOutText(ITextMeasurer& measurer, std::string_view text, const TextLayoutOptions& options);

// The characters of a UTF-8 text.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

} // namespace Quildor::Engine::Ui
