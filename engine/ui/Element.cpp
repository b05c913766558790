/*
 * Keeps the element tree and answers questions about it: who holds whom, which text style applies,
 * and where a box lies on the panel. Changes to the tree pass through InsertChild and DetachChild,
 * which update the parent pointer first and then hand the panel change to SetPanel for the whole
 * branch. Geometry queries read the box and padding left by the last layout and combine them with
 * the current style's transform. Capture, focus and layout requests are forwarded to the panel and
 * do nothing on a detached element.
 */
#include "engine/ui/Element.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Panel.h"

namespace Quildor::Engine::Ui {
namespace {
float Or0(float v) {
    return std::isnan(v) ? 0.0f : v;
}
} // namespace

Element::Element() = default;

// Children are shared and may outlive this element, so their raw parent pointers are cleared here.
Element::~Element() {
    for (auto& c : children) c->parent = nullptr;
}

const std::vector<ElementPtr>& Element::Children() const {
    return ContentContainer().children;
}

Element* Element::ChildAt(size_t index) const {
    const auto& list = Children();
    return index < list.size() ? list[index].get() : nullptr;
}

void Element::Insert(size_t index, ElementPtr child) {
    if (!child) return;
    Element& host = ContentContainer();
    // An element cannot hold itself or one of its ancestors.
    for (const Element* a = &host; a; a = a->parent)
        if (a == child.get()) return;
    if (child->parent) {
        Element& old = *child->parent;
        auto it = std::find(old.children.begin(), old.children.end(), child);
        auto at = static_cast<size_t>(it - old.children.begin());
        // Taking the child out moves later siblings down by one. With A, B, C, inserting A at 2
        // becomes index 1 after the removal, giving B, A, C. The append index is left alone
        // because InsertChild clamps it.
        if (&old == &host && at < index && index != std::numeric_limits<size_t>::max()) --index;
        old.DetachChild(at);
    }
    host.InsertChild(index, std::move(child));
}

void Element::InsertChild(size_t index, ElementPtr child) {
    index = std::min(index, children.size());
    child->parent = this;
    // The reference is taken before the pointer is moved into the list, and stays valid because
    // the element itself does not move.
    Element& c = *child;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    if (panel) {
        c.SetPanel(panel);
        panel->layoutDirty = true;
    }
}

void Element::DetachChild(size_t index) {
    if (index >= children.size()) return;
    ElementPtr keep = children[index]; // alive until it has been told
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    keep->parent = nullptr;
    if (panel) {
        panel->layoutDirty = true;
        keep->SetPanel(nullptr);
    }
}

// Parents are told before their children. Detached runs while the element still names the old
// panel, and Attached once it names the new one. An element already on p ends the walk, so a
// branch must share one panel throughout.
void Element::SetPanel(Panel* p) {
    if (panel == p) return;
    Panel* old = panel;
    if (old) old->Detached(*this);
    panel = p;
    if (p) p->Attached(*this);
    for (auto& c : children) c->SetPanel(p);
}

void Element::Remove(Element& child) {
    if (!child.parent) return;
    Element& host = ContentContainer();
    // Besides the content container's children, this accepts a direct child of the element itself.
    // RemoveFromParent relies on that when its parent has a separate content container.
    if (child.parent != &host && child.parent != this) return;
    Element& owner = *child.parent;
    for (size_t i = 0; i < owner.children.size(); ++i)
        if (owner.children[i].get() == &child) {
            owner.DetachChild(i);
            // The list may have held the last reference, so child must not be touched after the
            // detach.
            return;
        }
}

void Element::RemoveAt(size_t index) {
    ContentContainer().DetachChild(index);
}

void Element::RemoveFromParent() {
    if (parent) parent->Remove(*this);
}

void Element::Clear() {
    Element& host = ContentContainer();
    while (!host.children.empty()) host.DetachChild(host.children.size() - 1);
}

int Element::IndexOf(const Element& child) const {
    const auto& list = Children();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &child) return static_cast<int>(i);
    return -1;
}

// Walks the element's direct children, not those of the content container, so the inner parts of a
// composite element are found too.
Element* Element::Find(std::string_view name) {
    if (Name == name) return this;
    for (auto& c : children)
        if (Element* e = c->Find(name)) return e;
    return nullptr;
}

bool Element::Displayed() const {
    for (const Element* e = this; e; e = e->parent)
        if (e->style.Display == Display::None) return false;
    return true;
}

bool Element::EnabledInHierarchy() const {
    for (const Element* e = this; e; e = e->parent)
        if (!e->enabled) return false;
    return true;
}

// Each property comes from the nearest element up the tree that sets it, independently of the
// others. If this element sets size 20 and its parent sets size 30 and red, the result is size 20
// in red. What no element sets keeps the TextStyle default.
TextStyle Element::ResolvedText() const {
    TextStyle t;
    bool font = false, size = false, color = false, fs = false, anchor = false, ws = false, ls = false,
         ow = false, oc = false, sh = false;
    for (const Element* e = this; e; e = e->parent) {
        const Ui::Style& s = e->style;
        if (!font && s.Font) t.Font = s.Font, font = true;
        if (!size && s.FontSize) t.FontSize = *s.FontSize, size = true;
        if (!color && s.TextColor) t.Color = *s.TextColor, color = true;
        if (!fs && s.FontStyle) t.FontStyle = *s.FontStyle, fs = true;
        if (!anchor && s.TextAnchor) t.Anchor = *s.TextAnchor, anchor = true;
        if (!ws && s.WhiteSpace) t.WhiteSpace = *s.WhiteSpace, ws = true;
        if (!ls && s.LetterSpacing) t.LetterSpacing = *s.LetterSpacing, ls = true;
        if (!ow && s.OutlineWidth) t.OutlineWidth = *s.OutlineWidth, ow = true;
        if (!oc && s.OutlineColor) t.OutlineColor = *s.OutlineColor, oc = true;
        if (!sh && s.TextShadow) t.Shadow = *s.TextShadow, sh = true;
    }
    return t;
}

Rect Element::PaddingRect() const {
    const SideWidths& b = style.BorderWidth;
    return {b.Left, b.Top, std::max(0.0f, box.w - b.Left - b.Right),
            std::max(0.0f, box.h - b.Top - b.Bottom)};
}

Rect Element::ContentRect() const {
    Rect pr = PaddingRect();
    // This is the padding resolved by the last layout, so a padding just changed in the style
    // shows after the next pass.
    const SideWidths& p = padding;
    return {pr.x + p.Left, pr.y + p.Top, std::max(0.0f, pr.w - p.Left - p.Right),
            std::max(0.0f, pr.h - p.Top - p.Bottom)};
}

Affine2 Element::LocalTransform() const {
    const Ui::Style& s = style;
    Affine2 m{1, 0, 0, 1, box.x, box.y};
    if (parent) {
        m.tx += parent->childShift.x;
        m.ty += parent->childShift.y;
    }
    float tx = Or0(s.TranslateX.Resolve(box.w)), ty = Or0(s.TranslateY.Resolve(box.h));
    // Without rotation or scale the origin cancels out, so a plain translation is enough.
    if (s.Rotate == 0 && s.Scale.x == 1 && s.Scale.y == 1) {
        m.tx += tx;
        m.ty += ty;
        return m;
    }
    float ox = Or0(s.OriginX.Resolve(box.w)), oy = Or0(s.OriginY.Resolve(box.h));
    // Panel y points down, so a positive angle turns clockwise on screen.
    float a = s.Rotate * std::numbers::pi_v<float> / 180.0f;
    Affine2 rs = Affine2::Trs({0, 0}, a, s.Scale);
    Affine2 about{1, 0, 0, 1, ox + tx, oy + ty};
    Affine2 back{1, 0, 0, 1, -ox, -oy};
    // Read right to left: the origin moves to zero, rotation and scale apply, then the origin goes
    // back with the translation added. For a 100 by 50 box at (10, 20) with its origin at (50, 25)
    // and scale 2, the corner (0, 0) becomes (-50, -25), (-100, -50), (-50, -25) and at last (-40,
    // -5).
    return m * about * rs * back;
}

Affine2 Element::PanelTransform() const {
    Affine2 m = LocalTransform();
    for (const Element* e = parent; e; e = e->parent) m = e->LocalTransform() * m;
    return m;
}

namespace {
// All four corners are needed because rotation can make any of them the extreme one; a 10 by 10
// square turned by 45 degrees has bounds about 14.1 wide.
Rect Bounds(const Affine2& m, float w, float h) {
    Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

Rect Element::PanelBox(bool withOwnTransform) const {
    if (withOwnTransform) return Bounds(PanelTransform(), box.w, box.h);
    // Leaves out the element's own style transform but keeps the parent's child shift, so
    // scrolling still counts.
    Affine2 m{1, 0, 0, 1, box.x, box.y};
    if (parent) {
        m.tx += parent->childShift.x;
        m.ty += parent->childShift.y;
        m = parent->PanelTransform() * m;
    }
    return Bounds(m, box.w, box.h);
}

Vec2 Element::ToLocal(Vec2 panelPoint) const {
    return PanelTransform().Inverse().Apply(panelPoint);
}

Vec2 Element::ToPanel(Vec2 localPoint) const {
    return PanelTransform().Apply(localPoint);
}

void Element::On(PointerEventType type, PointerHandler handler, Ui::Phase phase) {
    if (handler) handlers.push_back({type, phase, std::make_shared<PointerHandler>(std::move(handler))});
}

void Element::OnClick(std::function<void()> handler) {
    if (!handler) return;
    On(PointerEventType::Click, [h = std::move(handler)](PointerEvent&) { h(); });
}

void Element::OnGeometryChanged(GeometryHandler handler) {
    if (handler) geometryHandlers.push_back(std::make_shared<GeometryHandler>(std::move(handler)));
}

void Element::OnFocusIn(std::function<void()> handler) {
    if (handler) focusIn.push_back(std::make_shared<std::function<void()>>(std::move(handler)));
}

void Element::OnFocusOut(std::function<void()> handler) {
    if (handler) focusOut.push_back(std::make_shared<std::function<void()>>(std::move(handler)));
}

void Element::CapturePointer(int pointerId) {
    if (panel) panel->Capture(*this, pointerId);
}

void Element::ReleasePointer(int pointerId) {
    if (panel) panel->Release(*this, pointerId);
}

bool Element::HasPointerCapture(int pointerId) const {
    return panel && panel->Capturing(pointerId) == this;
}

void Element::Schedule(float seconds, std::function<void()> fn) {
    if (!fn) return;
    // While detached there is no panel clock to add to, so due is 0 and the delay is stored beside
    // it. A negative delay counts as zero.
    double due = panel ? panel->time + std::max(0.0f, seconds) : 0;
    scheduled.push_back(
        {std::max(0.0f, seconds), due, std::make_shared<std::function<void()>>(std::move(fn))});
    // A weak reference, so a waiting callback does not keep a removed element alive.
    if (panel) panel->scheduling.push_back(weak_from_this());
}

void Element::SetMeshPainter(MeshPainter painter) {
    meshPainter = std::move(painter);
    // The old painter's mesh is dropped at once, so it cannot be drawn under the new painter.
    mesh.clear();
    repaint = true;
}

void Element::Focus() {
    if (panel && Focusable() && Displayed()) panel->SetFocus(this);
}

void Element::Blur() {
    // The check keeps an element from clearing a focus that belongs to another one, and also
    // ensures that panel is not null.
    if (HasFocus()) panel->SetFocus(nullptr);
}

bool Element::HasFocus() const {
    return panel && panel->Focused() == this;
}

void Element::LayoutChanged() {
    if (panel) panel->layoutDirty = true;
}

} // namespace Quildor::Engine::Ui
