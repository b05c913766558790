/*
 * Measures and draws one styled string. Layout asks for its size through MeasureContent and the
 * frame draws it through DrawContent; both take the wrapped text from BlockFor, which keeps a
 * single block, so a draw at the measured width reuses it. The setters bump a version that makes
 * the kept block stale.
 */
#include "engine/ui/Label.h"

#include "engine/ui/DrawContext.h"
#include "engine/ui/Panel.h"

namespace Quildor::Engine::Ui {

Label::Label(std::string t) : text(std::move(t)) {}

void Label::SetText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    ++version;
    LayoutChanged();
}

void Label::SetRichText(bool on) {
    if (on == rich) return;
    rich = on;
    // The cache key has no field for rich, so only the new version makes BlockFor lay the text out
    // again.
    ++version;
    LayoutChanged();
}

const TextBlock& Label::BlockFor(ITextMeasurer& measurer, const TextStyle& style, float wrap) {
    Key k{&measurer, style.Spec(), style.LetterSpacing, wrap, version};
    if (k == key) return block;
    key = k;
    block = LayOutText(measurer, text, {style.Spec(), style.LetterSpacing, wrap, rich});
    return block;
}

Vec2 Label::MeasureContent(ITextMeasurer& measurer, float maxWidth) {
    TextStyle style = ResolvedText();
    float wrap = style.WhiteSpace == WhiteSpace::Normal ? maxWidth : 0;
    return BlockFor(measurer, style, wrap).Size;
}

void Label::DrawContent(DrawContext& ctx) {
    if (text.empty() || !GetPanel()) return;
    TextStyle style = ResolvedText();
    Rect area = ContentRect();
    // Zero means no wrapping, so an area without width is raised to 0.001 to keep wrapping on.
    float wrap = style.WhiteSpace == WhiteSpace::Normal ? std::max(area.w, 1e-3f) : 0;
    ctx.Text(BlockFor(GetPanel()->Measurer(), style, wrap), style, area);
}

Button::Button(std::string text, std::function<void()> onClick) : Label(std::move(text)) {
    Ui::Style& s = Style();
    s.TextAnchor = TextAnchor::MiddleCenter;
    s.Padding = {Length(16), Length(8), Length(16), Length(8)};
    s.BackgroundColor = {0.24f, 0.22f, 0.28f, 1};
    s.SetBorderWidth(2);
    s.SetBorderColor({0.08f, 0.07f, 0.1f, 1});
    s.SetRadius(8);
    if (onClick) OnClick(std::move(onClick));
}

} // namespace Quildor::Engine::Ui
