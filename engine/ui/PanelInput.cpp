// Pointer dispatch, hit testing, wheel, typing and keys of the panel.
#include <algorithm>

#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

namespace Quildor::Engine::Ui {
namespace {

// Left and top edges belong to the rectangle, right and bottom do not, so a point on the border
// between two adjacent boxes lies in only one of them.
bool Contains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

// Whether p lies in the rectangle with its corners rounded (the radii shrunk to fit, as drawn).
bool InRounded(const Rect& r, const Corners& radii, Vec2 p) {
    // Past this test the width and height are above zero, so the divisions below have a valid
    // divisor.
    if (!Contains(r, p)) return false;
    float k = 1;
    float top = radii.TopLeft + radii.TopRight, bottom = radii.BottomLeft + radii.BottomRight;
    float left = radii.TopLeft + radii.BottomLeft, right = radii.TopRight + radii.BottomRight;
    // One factor shrinks all the radii, set by the side that overflows most. Two radii of 80 on a
    // side of 100 sum to 160, so k is 0.625 and each becomes 50.
    for (float s : {top / r.w, bottom / r.w, left / r.h, right / r.h})
        if (s > 1) k = std::min(k, 1 / s);
    // Rejects p only when it lies beyond the arc's centre on both axes and farther from it than
    // the radius. The centres passed in already use the shrunk radii, while rad arrives unscaled
    // and is shrunk here.
    auto corner = [&](float rad, float cx, float cy, bool xSide, bool ySide) {
        rad *= k;
        if (rad <= 0) return true;
        bool inX = xSide ? p.x < cx : p.x > cx;
        bool inY = ySide ? p.y < cy : p.y > cy;
        if (!inX || !inY) return true;
        float dx = p.x - cx, dy = p.y - cy;
        return dx * dx + dy * dy <= rad * rad;
    };
    return corner(radii.TopLeft, r.x + radii.TopLeft * k, r.y + radii.TopLeft * k, true, true) &&
           corner(radii.TopRight, r.x + r.w - radii.TopRight * k, r.y + radii.TopRight * k, false, true) &&
           corner(radii.BottomRight, r.x + r.w - radii.BottomRight * k, r.y + r.h - radii.BottomRight * k,
                  false, false) &&
           corner(radii.BottomLeft, r.x + radii.BottomLeft * k, r.y + r.h - radii.BottomLeft * k, true,
                  false);
}

// The deepest element that holds both (either may be null).
Element* CommonAncestor(Element* a, Element* b) {
    // Walking up from a, the first element also found above b (or b itself) is the deepest shared
    // one. If either is null the loops find nothing and the result is null.
    for (Element* x = a; x; x = x->Parent())
        for (Element* y = b; y; y = y->Parent())
            if (x == y) return x;
    return nullptr;
}

} // namespace

Element* Panel::Pick(Vec2 panelPoint) const {
    return PickIn(*root, panelPoint);
}

// Carries the point down the tree through the inverse of each local transform, so every element
// tests it against its own untransformed box. Children are tried before the element and even when
// the point is outside its box, unless it clips. An element with picking off can still have a
// child that is hit.
Element* Panel::PickIn(Element& e, Vec2 pointInParent) const {
    if (e.style.Display == Display::None) return nullptr;
    Affine2 m = e.LocalTransform();
    // A transform that flattens the element, such as a scale of 0, has no inverse, and DrawElement
    // does not draw it either.
    if (m.Determinant() == 0) return nullptr;
    Vec2 p = m.Inverse().Apply(pointInParent);
    bool inside = Contains({0, 0, e.box.w, e.box.h}, p);
    if (e.style.Overflow == Overflow::Hidden) {
        // Children show, and so take the pointer, only inside the rounded inner box.
        const Corners& r = e.style.BorderRadius;
        const SideWidths& b = e.style.BorderWidth;
        // An inner corner's radius is the outer one less the wider of the two borders that meet
        // there, at least 0: a radius of 20 between borders of 4 and 6 leaves 14.
        Corners inner{std::max(0.0f, r.TopLeft - std::max(b.Left, b.Top)),
                      std::max(0.0f, r.TopRight - std::max(b.Right, b.Top)),
                      std::max(0.0f, r.BottomRight - std::max(b.Right, b.Bottom)),
                      std::max(0.0f, r.BottomLeft - std::max(b.Left, b.Bottom))};
        // On the border, or in a corner cut off by the rounding, the children are passed over but
        // the element itself can still be hit.
        if (!InRounded(e.PaddingRect(), inner, p)) return e.picking && inside ? &e : nullptr;
    }
    // Backwards, because later children are drawn over earlier ones and the topmost must win.
    for (size_t i = e.children.size(); i-- > 0;)
        if (Element* hit = PickIn(*e.children[i], p)) return hit;
    return e.picking && inside ? &e : nullptr;
}

void Panel::Handle(const InputEvent& in) {
    switch (in.Type) {
        case InputEvent::Kind::PointerDown:
            return Dispatch(PointerEventType::Down, ScreenToPanel(in.Screen), in.PointerId);
        case InputEvent::Kind::PointerMove:
            return Dispatch(PointerEventType::Move, ScreenToPanel(in.Screen), in.PointerId);
        case InputEvent::Kind::PointerUp:
            return Dispatch(PointerEventType::Up, ScreenToPanel(in.Screen), in.PointerId);
        case InputEvent::Kind::PointerCancel:
            return Dispatch(PointerEventType::Cancel, ScreenToPanel(in.Screen), in.PointerId);
        case InputEvent::Kind::Wheel:
            return SendWheel(ScreenToPanel(in.Screen), in.Steps);
        case InputEvent::Kind::Text:
            return SendText(in.Text);
        case InputEvent::Kind::KeyDown:
            return SendKey(in.Key);
        case InputEvent::Kind::FocusLost:
            return CancelPointers();
    }
}

void Panel::SendPointer(PointerEventType type, Vec2 panelPoint, int pointerId) {
    // Leave and click follow from the others; they are not sent on their own.
    if (type == PointerEventType::Leave || type == PointerEventType::Click) return;
    Dispatch(type, panelPoint, pointerId);
}

void Panel::Propagate(PointerEvent& ev, Element& target, bool propagate) {
    // The path is fixed, and its elements kept alive by shared pointers, before any handler runs,
    // since a handler may take elements out of the tree.
    std::vector<ElementPtr> path;
    if (propagate)
        for (Element* e = &target; e; e = e->parent) path.push_back(e->shared_from_this());
    else
        path.push_back(target.shared_from_this());
    std::reverse(path.begin(), path.end());
    ev.Target = &target;
    auto run = [&](Element& e, Ui::Phase phase) {
        // An element that left the panel (a handler emptied its branch) hears no more, except the
        // cancel that tells a removed element its capture ended.
        if (propagate && e.panel != this) return;
        // A disabled element still hears Cancel, so that it can end whatever it began before it
        // was disabled.
        if (ev.Type != PointerEventType::Cancel && !e.EnabledInHierarchy()) return;
        // The matching handlers are gathered first and held by shared pointers, so a handler that
        // adds or removes others does not disturb the loop that calls them.
        std::vector<std::shared_ptr<Element::PointerHandler>> fns;
        for (auto& h : e.handlers)
            if (h.type == ev.Type && h.phase == phase) fns.push_back(h.fn);
        if (fns.empty()) return;
        ev.CurrentTarget = &e;
        ev.Phase = phase;
        ev.LocalPosition = e.ToLocal(ev.Position);
        for (auto& f : fns) (*f)(ev);
    };
    for (auto& e : path) {
        run(*e, Ui::Phase::TrickleDown);
        if (ev.PropagationStopped()) return;
    }
    for (size_t i = path.size(); i-- > 0;) {
        run(*path[i], Ui::Phase::Bubble);
        if (ev.PropagationStopped()) return;
    }
}

// Goes to this element alone, without its ancestors, since UpdateHover works out for each of them
// separately whether the pointer has left it.
void Panel::SendLeave(Element& e, Vec2 position, int pointerId) {
    PointerEvent ev;
    ev.Type = PointerEventType::Leave;
    ev.PointerId = pointerId;
    ev.Position = position;
    Propagate(ev, e, false);
}

// Hover is the chain from the hit element up to the root. Elements in the old chain but not in the
// new one get a Leave: when the pointer goes from one button to another in the same row, the first
// button gets it and the row does not. A null hit empties the chain.
void Panel::UpdateHover(PointerState& st, Element* hit, Vec2 position, int pointerId) {
    // While an element holds the pointer, the pointer counts as over it.
    if (Element* c = Capturing(pointerId)) hit = c;
    std::vector<std::weak_ptr<Element>> now;
    for (Element* e = hit; e; e = e->parent) now.push_back(e->weak_from_this());
    auto old = std::move(st.hover);
    // The new chain is stored before any Leave is sent, so a handler that dispatches another event
    // compares against the current state.
    st.hover = now;
    for (auto& w : old) {
        auto e = w.lock();
        if (!e || e->panel != this) continue;
        bool still = std::any_of(now.begin(), now.end(), [&](auto& n) { return n.lock() == e; });
        if (!still) SendLeave(*e, position, pointerId);
    }
}

// Runs one pointer event through its steps: find the target, update the hover, deliver, then set
// the focus after a Down or send the click after an Up. Handlers may change the tree or dispatch
// again at any step, so the pick is repeated and the pointer's state looked up afresh after they
// have run.
void Panel::Dispatch(PointerEventType type, Vec2 position, int pointerId) {
    // Deferred work runs only outside the outermost dispatch; a nested one leaves it waiting, so
    // it does not run in the middle of a delivery.
    if (dispatchDepth == 0) RunDeferred();
    ++dispatchDepth;
    PointerState& st = pointers[pointerId];
    ElementPtr capture = st.capture.lock();
    if (capture && capture->panel != this) capture.reset();
    Element* hit = Pick(position);
    PointerEvent ev;
    ev.Type = type;
    ev.PointerId = pointerId;
    ev.Position = position;

    if (type == PointerEventType::Cancel) {
        // Forgetting the press is what keeps a later Up from making a click.
        st.pressed.reset();
        if (capture) {
            // The capture is dropped before the handlers hear of it, and the event goes to its
            // holder alone; without a capture it travels the normal path to the element under the
            // pointer.
            st.capture.reset();
            Propagate(ev, *capture, false);
        } else if (hit) {
            Propagate(ev, *hit, true);
        }
        // A finger that is gone is over nothing, so its hover chain is emptied; the mouse stays
        // where it is and keeps its own. The capture must be cleared by now, or UpdateHover would
        // put its holder in place of the null.
        if (pointerId != MousePointer) UpdateHover(pointers[pointerId], nullptr, position, pointerId);
    } else {
        UpdateHover(st, hit, position, pointerId);
        ElementPtr target = capture ? capture : hit ? hit->shared_from_this() : nullptr;
        // Set before the Down handlers run, so that a Cancel caused by one of them can still clear
        // it.
        if (type == PointerEventType::Down) pointers[pointerId].pressed = target;
        if (target) Propagate(ev, *target, true);
        if (type == PointerEventType::Down) {
            // A press gives the focus to the field it lands in and takes it from any other.
            Element* f = nullptr;
            // Climbs from the element under the press to the nearest one that offers a focus
            // target. If there is none, or it is hidden or has left the panel, the focus is
            // cleared.
            for (Element* e = Pick(position); e && !f; e = e->parent) f = e->FocusTarget();
            SetFocus(f && f->Displayed() && f->panel == this ? f : nullptr);
        }
        if (type == PointerEventType::Up) {
            PointerState& now = pointers[pointerId];
            ElementPtr pressed = now.pressed.lock();
            now.pressed.reset();
            // The release ends the pointer's capture.
            now.capture.reset();
            // The click goes to the deepest element under both the press and the release.
            Element* clicked =
                pressed && pressed->panel == this ? CommonAncestor(pressed.get(), Pick(position)) : nullptr;
            // A press on a button's label released on its icon clicks the button, their nearest
            // shared ancestor. Nothing is sent if the press was cancelled or its element has left
            // the panel.
            if (clicked) {
                PointerEvent click;
                click.Type = PointerEventType::Click;
                click.PointerId = pointerId;
                click.Position = position;
                Propagate(click, *clicked, true);
            }
            if (pointerId != MousePointer) UpdateHover(pointers[pointerId], nullptr, position, pointerId);
        }
    }
    --dispatchDepth;
    if (dispatchDepth == 0) RunDeferred();
}

// The innermost scroll view under the pointer takes the wheel, even when it is already at its end;
// outer views do not move. Positive steps go towards the top: with a WheelStep of 60, one step
// takes an offset of 100 to 40.
void Panel::SendWheel(Vec2 panelPoint, float steps) {
    for (Element* e = Pick(panelPoint); e; e = e->parent)
        if (auto* view = dynamic_cast<ScrollView*>(e)) {
            view->SetScrollOffset(view->ScrollOffset() - steps * view->WheelStep);
            return;
        }
}

void Panel::SendText(std::string_view utf8) {
    if (Element* f = Focused()) {
        // Typing may make the field's own code remove it from the tree, so a reference is held
        // until the call returns; SendKey does the same.
        auto keep = f->shared_from_this();
        keep->TextTyped(utf8);
    }
}

void Panel::SendKey(Key key) {
    if (Element* f = Focused()) {
        auto keep = f->shared_from_this();
        keep->KeyPressed(key);
    }
}

} // namespace Quildor::Engine::Ui
