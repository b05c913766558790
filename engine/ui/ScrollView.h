#pragma once
#include "engine/ui/Element.h"

namespace Quildor::Engine::Ui {

enum class ScrollerVisibility : std::uint8_t { Auto, AlwaysVisible, Hidden };

// A vertical scroll view: its children go into a content column as wide as the view and as high
// as they need, shifted up by the scroll offset, which stays between 0 and the content's overhang.
// It scrolls by the wheel and by dragging (a drag of more than DragThreshold units takes the
// pointer from whatever it pressed, which gets a Cancel, and no click follows). The bar at its
// right edge shows while the content overhangs (Auto), always, or never.
class ScrollView : public Element {
public:
    ScrollView();

    Element& ContentContainer() override { return *content; }
    Element& Content() { return *content; }

    float ScrollOffset() const { return offset; }
    void SetScrollOffset(float y);
    float MaxScrollOffset() const;
    // Scrolls the least that shows the element (a descendant of the content) whole, or its top
    // when it is taller than the view.
    void ScrollTo(const Element& descendant);

    ScrollerVisibility VerticalScroller = ScrollerVisibility::Auto;
    float WheelStep = 60;
    static constexpr float DragThreshold = 12;

protected:
    void DrawOverChildren(DrawContext& ctx) override;

private:
    void Apply();
    ElementPtr content;
    float offset = 0;
    bool tracking = false, dragging = false;
    int dragPointer = 0;
    float dragFrom = 0, offsetFrom = 0;
};

} // namespace Quildor::Engine::Ui
