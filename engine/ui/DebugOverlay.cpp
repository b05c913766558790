/*
 * Keeps a flat list of elements in the order of the frame's calls and walks it with a cursor.
 * Begin rewinds the cursor, each placing call takes the next entry through Next, and End removes
 * what the cursor did not reach. Open areas and rows form a stack whose top is the parent of
 * whatever comes next. Every call writes its sizes again, multiplied by the unit that Begin worked
 * out, so Begin must come first.
 */
#include "engine/ui/DebugOverlay.h"

#include <algorithm>

namespace Quildor::Engine::Ui {

DebugOverlay::DebugOverlay(Panel::Options options) : panel(std::move(options)) {
    // Picking is off here and on areas, rows and labels; buttons alone keep it.
    panel.Root().SetPicking(false);
}

float DebugOverlay::ScaleFor(float dpi) {
    // Written as a negated comparison so that a NaN also falls back to the reference. 320 dpi
    // gives 2, and 96 dpi is raised to 1.
    if (!(dpi > 0)) dpi = ReferenceDpi;
    return std::max(dpi / ReferenceDpi, 1.0f);
}

void DebugOverlay::Begin(int screenWidth, int screenHeight, float dpi) {
    panel.SetScreen(screenWidth, screenHeight);
    scale = ScaleFor(dpi);
    // With an overlay scale of 2 and a panel scale of 4 the unit is 0.5: a width of 100 becomes 50
    // panel units, which is 200 device pixels either way.
    unit = scale / panel.Scale();
    cursor = 0;
    open.clear();
}

void DebugOverlay::Truncate(size_t keep) {
    // Goes from the back because children are listed after their parent and so leave it first.
    for (size_t i = nodes.size(); i > keep; --i) nodes[i - 1].element->RemoveFromParent();
    nodes.resize(std::min(keep, nodes.size()));
}

DebugOverlay::Node& DebugOverlay::Next(Kind kind) {
    Element& parent = Container();
    // The parent is compared too, since the same kind of call may now sit in another area. The
    // reference returned is good only until the next call adds or drops a node.
    if (cursor < nodes.size() && nodes[cursor].kind == kind && nodes[cursor].element->Parent() == &parent)
        return nodes[cursor++];
    // A mismatch drops the whole tail: after area, label, button, a frame calling area, button
    // builds a new button. Open containers lie before the cursor and survive.
    Truncate(cursor);
    Node node{kind, nullptr, nullptr};
    switch (kind) {
        case Kind::Area:
        case Kind::Row:
            node.element = Make<Element>();
            node.element->SetPicking(false);
            break;
        case Kind::Label:
            node.element = Make<Ui::Label>();
            node.element->SetPicking(false);
            static_cast<Ui::Label&>(*node.element).SetRichText(false);
            break;
        case Kind::Button: {
            auto button = Make<Ui::Button>();
            // The flag is shared with the click handler, so it stays reachable when the list moves
            // its nodes.
            node.clicked = std::make_shared<bool>(false);
            button->OnClick([clicked = node.clicked] { *clicked = true; });
            static_cast<Ui::Label&>(*button).SetRichText(false);
            node.element = std::move(button);
            break;
        }
    }
    parent.Add(node.element);
    nodes.push_back(std::move(node));
    return nodes[cursor++];
}

void DebugOverlay::BeginArea(float x, float y, float width, float height) {
    Node& area = Next(Kind::Area);
    Style& s = area.element->Style();
    s.Position = Position::Absolute;
    s.Left = x * unit;
    s.Top = y * unit;
    s.Width = width * unit;
    s.Height = height * unit;
    s.Direction = FlexDirection::Column;
    open.push_back(area.element.get());
}

void DebugOverlay::EndArea() {
    if (!open.empty()) open.pop_back();
}

void DebugOverlay::BeginHorizontal(float height) {
    Node& row = Next(Kind::Row);
    Style& s = row.element->Style();
    s.Direction = FlexDirection::Row;
    s.Height = height * unit;
    s.Margin = {Length(0), Length(0), Length(0), Length(2 * unit)};
    s.Shrink = 0;
    open.push_back(row.element.get());
}

void DebugOverlay::EndHorizontal() {
    // Rows and areas share one stack, so this closes the innermost of either kind. A surplus call
    // does nothing.
    EndArea();
}

void DebugOverlay::Label(std::string_view text, float fontSize) {
    Node& node = Next(Kind::Label);
    auto& label = static_cast<Ui::Label&>(*node.element);
    label.Name = std::string(text);
    label.SetText(std::string(text));
    Style& s = label.Style();
    s.FontSize = fontSize * unit;
    s.TextColor = Color::White();
    s.WhiteSpace = WhiteSpace::Normal;
    s.Margin = {Length(0), Length(0), Length(0), Length(2 * unit)};
    s.Shrink = 0;
}

bool DebugOverlay::Button(std::string_view text, float height, float fontSize) {
    Element& parent = Container();
    Node& node = Next(Kind::Button);
    auto& button = static_cast<Ui::Button&>(*node.element);
    button.Name = std::string(text);
    button.SetText(std::string(text));
    Style& s = button.Style();
    s.FontSize = fontSize * unit;
    s.TextColor = Color::White();
    s.Height = height > 0 ? Length(height * unit) : Length::Auto();
    s.SetPadding(4 * unit);
    s.SetBorderWidth(unit);
    s.SetBorderColor({0.55f, 0.52f, 0.6f, 1});
    s.BackgroundColor = {0.2f, 0.19f, 0.24f, 0.92f};
    s.SetRadius(3 * unit);
    s.Shrink = 0;
    // The root is excluded, so a button placed outside any area keeps its automatic width whatever
    // the root's direction.
    const bool inRow = parent.Style().Direction == FlexDirection::Row && &parent != &panel.Root();
    // Buttons of a row share its width equally; a button alone fills its area's width.
    s.Width = inRow ? Length(0) : Length::Auto();
    s.Grow = inRow ? 1.0f : 0.0f;
    s.Margin = inRow ? Edges{Length(unit), Length(0), Length(unit), Length(0)}
                     : Edges{Length(0), Length(0), Length(0), Length(2 * unit)};
    // Reading clears the flag, so several clicks between two calls give a single true.
    const bool clicked = *node.clicked;
    *node.clicked = false;
    return clicked;
}

void DebugOverlay::End(float dt) {
    // Stale elements go before the update, so they take no part in the layout.
    Truncate(cursor);
    open.clear();
    panel.Update(dt);
}

} // namespace Quildor::Engine::Ui
