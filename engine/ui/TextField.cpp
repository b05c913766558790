/*
 * Holds one editable line of text and draws it with a blinking caret. The text is kept twice, as
 * code points that the caret indexes and as UTF-8 for layout and for the owner, and both are
 * rewritten together. Typing, paste and key presses build a changed copy and pass it to Edit,
 * which stores it, restarts the blink and reports a real change. Drawing lays the UTF-8 text out
 * again and settles the sideways scroll from the caret's place.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawContext.h"
#include "engine/ui/Panel.h"

namespace Quildor::Engine::Ui {

TextInput::TextInput() {
    Name = "input";
    Ui::Style& s = Style();
    s.Grow = 1;
    s.Overflow = Overflow::Hidden;
    s.Padding = {Length(10), Length(6), Length(10), Length(6)};
    s.BackgroundColor = {0.1f, 0.09f, 0.12f, 1};
    s.SetBorderWidth(2);
    s.SetBorderColor({0.4f, 0.38f, 0.45f, 1});
    s.SetRadius(6);
    s.TextAnchor = TextAnchor::MiddleLeft;
    // The caret shows at once when the box gets the focus.
    OnFocusIn([this] {
        if (GetPanel()) lastEdit = GetPanel()->Time();
    });
}

void TextInput::SetValue(std::string v) {
    // The round trip through code points leaves valid UTF-8 in value, with bad bytes turned into
    // U+FFFD. Changed is not called here, so a handler may set the value without calling itself
    // again.
    chars = DecodeUtf8(v);
    value = EncodeUtf8(chars);
    caret = chars.size();
    scrollX = 0;
    LayoutChanged();
}

void TextInput::SetCaret(size_t c) {
    caret = std::min(c, chars.size());
    if (GetPanel()) lastEdit = GetPanel()->Time();
}

void TextInput::Edit(std::u32string next, size_t caretAt) {
    // Compared before the move. A plain caret move passes the same characters, so it updates the
    // caret and the blink but skips the encoding, the layout and the callback.
    bool changed = next != chars;
    chars = std::move(next);
    caret = std::min(caretAt, chars.size());
    if (GetPanel()) lastEdit = GetPanel()->Time();
    if (!changed) return;
    value = EncodeUtf8(chars);
    LayoutChanged();
    // Called last, when text and caret already agree. The handler gets a reference to the member
    // itself, so it sees the new text if it calls SetValue.
    if (Changed) Changed(value);
}

void TextInput::TextTyped(std::string_view text) {
    std::u32string add;
    for (char32_t c : DecodeUtf8(text))
        if (c >= 0x20 && c != 0x7F) add += c;
    if (add.empty()) return;
    std::u32string next = chars;
    // The caret moves past what was inserted, counted after control characters are filtered out:
    // typing "a", tab, "b" at 3 leaves it at 5.
    next.insert(caret, add);
    Edit(std::move(next), caret + add.size());
}

void TextInput::KeyPressed(Key key) {
    switch (key) {
        case Key::Backspace:
            if (caret > 0) {
                // Erases one code point, so a combining mark goes separately from its base letter.
                std::u32string next = chars;
                next.erase(caret - 1, 1);
                Edit(std::move(next), caret - 1);
            }
            break;
        case Key::Delete:
            if (caret < chars.size()) {
                std::u32string next = chars;
                next.erase(caret, 1);
                Edit(std::move(next), caret);
            }
            break;
        case Key::Left:
            // The caret is unsigned, so stepping left from 0 would wrap to a huge index; stepping
            // right needs no such test because Edit clamps it.
            Edit(chars, caret > 0 ? caret - 1 : 0);
            break;
        case Key::Right:
            Edit(chars, caret + 1);
            break;
        case Key::Home:
            Edit(chars, 0);
            break;
        case Key::End:
            Edit(chars, chars.size());
            break;
        case Key::Return:
            Blur();
            break;
        case Key::Paste: {
            if (!GetPanel()) break;
            std::string pasted = GetPanel()->ClipboardText();
            // TextTyped drops control characters, which would join the words around a line break:
            // "a\nb" has to become "a b", not "ab". Replacing single bytes cannot damage UTF-8,
            // since ASCII values do not occur inside longer sequences.
            for (char& ch : pasted)
                if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
            TextTyped(pasted);
            break;
        }
    }
}

Vec2 TextInput::MeasureContent(ITextMeasurer& measurer, float) {
    TextStyle style = ResolvedText();
    // Wrap width 0 turns wrapping off, and plain text keeps a typed "<u>" visible; dropped tags
    // would shift the glyph indexes away from the caret's.
    TextBlock b = LayOutText(measurer, value, {style.Spec(), style.LetterSpacing, 0, false});
    // An empty field is one line high.
    return {b.Size.x, std::max(b.Size.y, b.Metrics.LineHeight)};
}

void TextInput::DrawContent(DrawContext& ctx) {
    Panel* panel = GetPanel();
    if (!panel) return;
    TextStyle style = ResolvedText();
    TextBlock b = LayOutText(panel->Measurer(), value, {style.Spec(), style.LetterSpacing, 0, false});
    Rect area = ContentRect();
    // The caret's place on the line, and the scroll that keeps it inside the box.
    float caretX = 0;
    if (caret >= b.Glyphs.size())
        caretX = b.Lines.empty() ? 0 : b.Lines[0].Width;
    else
        caretX = b.Glyphs[caret].X;
    if (b.Size.x <= area.w) scrollX = 0;
    // With a box 100 wide and the caret at 130, the scroll becomes 30 and the caret sits at the
    // right edge. If the caret then goes to 20, the next line sets the scroll to 20 and it sits at
    // the left edge.
    if (caretX - scrollX > area.w) scrollX = caretX - area.w;
    if (caretX - scrollX < 0) scrollX = caretX;
    // One line: its vertical place follows the anchor, its horizontal start is the left edge.
    style.Anchor = static_cast<TextAnchor>(static_cast<int>(style.Anchor) / 3 * 3);
    ctx.Text(b, style, area, scrollX);
    // Shown for the first half of each second since the last edit, so the caret stays visible
    // while typing goes on.
    bool blinkOn = std::fmod(ctx.Time() - lastEdit, 1.0) < 0.5;
    if (HasFocus() && blinkOn) {
        float lh = b.Metrics.LineHeight > 0 ? b.Metrics.LineHeight : style.FontSize;
        int row = static_cast<int>(style.Anchor) / 3;
        // Row 0, 1 or 2 puts the line at the top, middle or bottom: in an area 40 high with a line
        // of 20, the offset is 0, 10 or 20.
        float top = area.y + (area.h - lh) * static_cast<float>(row) / 2.0f;
        float w = std::max(2.0f, ctx.Pixel());
        ctx.SolidRect({area.x + caretX - scrollX, top, w, lh}, style.Color);
    }
}

TextField::TextField(std::string value) {
    Style().Direction = FlexDirection::Row;
    // Made here and not replaced afterwards, which lets the header's forwarding methods use the
    // pointer without a null test.
    input = std::make_shared<TextInput>();
    input->SetValue(std::move(value));
    Add(input);
}

} // namespace Quildor::Engine::Ui
