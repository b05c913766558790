/*
 * Scrolls a column of children by shifting it up by an offset, which the wheel, a drag or ScrollTo
 * can change. Every change goes through SetScrollOffset and then Apply, which clamps the offset
 * and sets the shift. A drag is a small state machine over Down, Move and Up or Cancel, followed
 * for one pointer at a time. Its handlers run on the way down the tree, so the view sees a press
 * before the child under it does.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawContext.h"

namespace Quildor::Engine::Ui {

ScrollView::ScrollView() {
    IsScrollContainer = true;
    Style().Overflow = Overflow::Hidden;
    content = std::make_shared<Element>();
    content->Name = "content";
    InsertChild(0, content);
    // Once laid out, a requested offset is brought within the new range.
    content->OnGeometryChanged([this](const Rect&, const Rect&) { Apply(); });
    On(
        PointerEventType::Down,
        [this](PointerEvent& e) {
            tracking = true;
            dragging = false;
            dragPointer = e.PointerId;
            dragFrom = e.Position.y;
            offsetFrom = offset;
        },
        Phase::TrickleDown);
    On(
        PointerEventType::Move,
        [this](PointerEvent& e) {
            if (!tracking || e.PointerId != dragPointer) return;
            // Measured from the press, not from the last move, so clamping at an end builds up no
            // error. Pressed at 500 with offset 100 and moved to 470, the view scrolls to 130.
            float moved = e.Position.y - dragFrom;
            if (!dragging && std::abs(moved) > DragThreshold && MaxScrollOffset() > 0) {
                dragging = true;
                CapturePointer(e.PointerId);
            }
            if (dragging) SetScrollOffset(offsetFrom - moved);
        },
        Phase::TrickleDown);
    auto end = [this](PointerEvent& e) {
        if (!tracking || e.PointerId != dragPointer) return;
        tracking = false;
        if (dragging) {
            dragging = false;
            ReleasePointer(e.PointerId);
        }
    };
    On(PointerEventType::Up, end, Phase::TrickleDown);
    On(PointerEventType::Cancel, end, Phase::TrickleDown);
}

float ScrollView::MaxScrollOffset() const {
    if (!content->HasLayout()) return 0;
    // Content 900 high in a view of 600 can scroll by 300; content that fits gives 0.
    return std::max(0.0f, content->Layout().h - ContentRect().h);
}

void ScrollView::SetScrollOffset(float y) {
    // Clamping would let a NaN through, since its comparisons are all false.
    offset = std::isnan(y) ? 0 : y;
    Apply();
}

void ScrollView::Apply() {
    if (content->HasLayout()) offset = std::clamp(offset, 0.0f, MaxScrollOffset());
    childShift = {0, -offset};
}

void ScrollView::ScrollTo(const Element& e) {
    // The element's box in the content's coordinates, through the layout alone.
    float top = 0;
    const Element* a = &e;
    for (; a && a != content.get(); a = a->Parent()) top += a->Layout().y;
    // The climb ran past the root without meeting the content, so the element is not inside this
    // view and nothing moves.
    if (!a) return;
    float h = e.Layout().h, view = ContentRect().h;
    // In a view of 600 at offset 0, an element 100 high at 700 scrolls to 200, which sets its
    // bottom on the view's bottom edge.
    if (top < offset || h > view)
        SetScrollOffset(top);
    else if (top + h > offset + view)
        SetScrollOffset(top + h - view);
}

void ScrollView::DrawOverChildren(DrawContext& ctx) {
    float max = MaxScrollOffset();
    if (VerticalScroller == ScrollerVisibility::Hidden) return;
    if (VerticalScroller == ScrollerVisibility::Auto && max <= 0) return;
    Rect box = PaddingRect();
    float total = content->Layout().h;
    // The bar's share of the height is the view's share of the content, but at least 40 units: a
    // view of 600 over content of 1200 gives 300. The bar then travels over the rest of the height
    // as the offset goes from 0 to its maximum.
    float length = total > 0 ? std::max(40.0f, box.h * std::min(1.0f, box.h / total)) : box.h;
    float y = box.y + (max > 0 ? (box.h - length) * offset / max : 0);
    Rect bar{box.x + box.w - 12, y + 4, 8, std::max(0.0f, length - 8)};
    ctx.SolidRect(bar, {1, 1, 1, 0.35f});
}

} // namespace Quildor::Engine::Ui
