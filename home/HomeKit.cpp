// The home kit's static makers: ink and lines of text, rows, buttons, pictures and placement.
#include <algorithm>

#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/Hud.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

// Makes the small building blocks the home tabs share: labels, rows, buttons and pictures,
// returned ready to be added to a parent. The makers keep no state of their own. At, Pivot,
// SetText and Fade adjust elements that already exist, and At goes with Pic, whose elements are
// placed absolutely.
Home::LabelPtr Home::Ink(std::string text, float size, Color c, bool onPaper) {
    LabelPtr l = Hud::Text(std::move(text), size, c);
    if (onPaper) {
        // Printed on paper: no outline, no shadow.
        l->Style().OutlineWidth = 0;
        l->Style().TextShadow = TextShadow{{0, 0}, 0, Color::Clear()};
    }
    return l;
}

// Normal white space lets long text wrap; Ink leaves that setting as Hud::Text made it.
Home::LabelPtr Home::Line(std::string text, float size, Color c, float top) {
    LabelPtr l = Hud::Text(std::move(text), size, c);
    l->Style().Margin.Top = top;
    l->Style().WhiteSpace = WhiteSpace::Normal;
    return l;
}

Home::LabelPtr Home::Heading(std::string text) {
    return Line(std::move(text), 40, Gold, 26);
}

Home::ElementPtr Home::Row() {
    auto row = Make<Element>();
    Style& s = row->Style();
    s.Direction = FlexDirection::Row;
    s.Wrap = Wrap::Wrap;
    s.JustifyContent = Justify::Center;
    s.AlignItems = Align::Center;
    return row;
}

Home::ButtonPtr Home::SmallButton(std::string text, Color color, std::function<void()> onClick) {
    ButtonPtr b = Hud::MenuButton(std::move(text), color, std::move(onClick));
    Style& s = b->Style();
    s.SliceScale = 0.5f;
    s.Width = Length::Auto();
    s.FontSize = 32;
    s.Padding = {Length(34), Length(20), Length(34), Length(24)};
    return b;
}

Home::ButtonPtr Home::QuietLink(std::string text, float size, Color c, std::function<void()> onClick) {
    auto b = Make<Button>("<u>" + text + "</u>", std::move(onClick));
    Style& s = b->Style();
    s.BackgroundColor = Color::Clear();
    s.SetBorderWidth(0);
    s.TextColor = c;
    s.FontSize = size;
    s.TextAnchor = TextAnchor::MiddleCenter;
    s.Padding = {Length(30), Length(12), Length(30), Length(12)};
    return b;
}

// Picking is off, so a caller that wants taps must turn it on. A null sprite gives an empty box of
// the same size, and Contain keeps the art's proportions unless the caller sets Stretch.
Home::ElementPtr Home::Pic(SpritePtr s, float w, float h) {
    auto e = Make<Element>();
    e->SetPicking(false);
    Style& st = e->Style();
    st.Position = Position::Absolute;
    st.Width = w;
    st.Height = h;
    if (s) st.BackgroundImage = Image::Of(std::move(s));
    st.BackgroundScale = ImageScale::Contain;
    return e;
}

void Home::At(Element& e, float left, float top) {
    e.Style().Left = left;
    e.Style().Top = top;
}

void Home::Pivot(Element& e, float x, float y) {
    e.Style().SetOrigin(Pct(x), Pct(y));
}

// Skips the write when the text is the same, so UpdateChestTimers can call it again and again
// without resetting equal labels.
void Home::SetText(Label& l, std::string_view t) {
    if (l.Text() != t) l.SetText(std::string(t));
}

// Values of k outside 0 to 1 are clamped. At k 0.25 with rise 40 the element has opacity 0.25 and
// sits 30 lower; at 1 it is opaque and in place.
void Home::Fade(Element& e, float k, float rise) {
    k = std::clamp(k, 0.0f, 1.0f);
    e.Style().Opacity = k;
    e.Style().SetTranslate(0, (1 - k) * rise);
}

} // namespace Quildor::Arena
