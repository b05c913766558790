/*
 * Runs a panel's frame: the screen mapping, pointer captures, focus, timed callbacks and layout.
 * Tree changes and ended captures queue their notices in a deferred list instead of calling
 * handlers at once, and Update drains that list around its other steps. Pointers, focus and
 * schedules hold elements weakly, so an element counts only while it is alive and still belongs to
 * this panel. Layout runs when the dirty flag is set or a style differs from the copy taken at the
 * last layout.
 */
#include "engine/ui/Panel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/FlexLayout.h"
#include "engine/ui/FreeTypeText.h"

namespace Quildor::Engine::Ui {

Panel::Panel() : Panel(Options{}) {}

Panel::Panel(Options options)
    : root(std::make_shared<Element>()), measurer(std::move(options.Measurer)),
      text(std::move(options.Text)) {
    // The measurer may fall back to the text engine, so the engine has to be settled first.
    if (!text) text = FreeTypeText::Shared();
    if (!measurer) measurer = text;
    root->Name = "root";
    root->SetPanel(this);
    SetScreen(screenW, screenH);
}

Panel::~Panel() {
    // Elements kept elsewhere outlive the panel: they must not point at it.
    closing = true;
    // With closing set, Detached drops an element's schedules and returns, so nothing is queued on
    // a panel that is going away.
    root->SetPanel(nullptr);
}

void Panel::SetScreen(int widthPixels, int heightPixels) {
    screenW = std::max(1, widthPixels);
    screenH = std::max(1, heightPixels);
    scale = static_cast<float>(screenW) / Width;
    float h = static_cast<float>(screenH) / scale;
    // The page width is fixed, so only a new height needs a layout: going from 540 x 960 to 1080 x
    // 1920 changes the scale from 0.5 to 1 but leaves the page 1920 high.
    if (h != pageH) layoutDirty = true;
    pageH = h;
}

Vec2 Panel::ScreenToPanel(Vec2 s) const {
    return {s.x / scale, (static_cast<float>(screenH) - s.y) / scale};
}

Vec2 Panel::PanelToScreen(Vec2 p) const {
    return {p.x * scale, static_cast<float>(screenH) - p.y * scale};
}

Element* Panel::Capturing(int pointerId) const {
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) return nullptr;
    auto e = it->second.capture.lock();
    // An element held elsewhere can outlive its place in the tree, so a live pointer alone does
    // not prove that it still belongs here.
    return e && e->panel == this ? e.get() : nullptr;
}

Element* Panel::Focused() const {
    auto e = focused.lock();
    return e && e->panel == this ? e.get() : nullptr;
}

void Panel::Attached(Element& e) {
    if (!e.scheduled.empty()) {
        // Delays count from the moment of attaching, not from when the callback was scheduled.
        for (auto& s : e.scheduled) s.due = time + s.delay;
        scheduling.push_back(e.weak_from_this());
    }
}

void Panel::Detached(Element& e) {
    e.scheduled.clear();
    if (closing) return;
    for (auto& [id, state] : pointers) {
        auto c = state.capture.lock();
        if (c.get() == &e) EndCapture(id, true);
    }
    if (Focused() == &e) {
        focused.reset();
        auto keep = e.shared_from_this();
        // The handlers wait until the tree change is over; keep holds the element alive until
        // then.
        Later([keep] {
            for (auto h : keep->focusOut) (*h)();
        });
        if (host.SetTextInput) host.SetTextInput(false);
    }
}

void Panel::Capture(Element& e, int pointerId) {
    PointerState& st = pointers[pointerId];
    auto old = st.capture.lock();
    if (old.get() == &e) return;
    if (old && old->panel == this) EndCapture(pointerId, true);
    st.capture = e.weak_from_this();
    // An element that takes the pointer from what it pressed (a scroll view that starts a drag)
    // takes the click away too.
    if (st.pressed.lock().get() != &e) st.pressed.reset();
}

void Panel::Release(Element& e, int pointerId) {
    auto it = pointers.find(pointerId);
    if (it != pointers.end() && it->second.capture.lock().get() == &e) it->second.capture.reset();
}

void Panel::EndCapture(int pointerId, bool cancel) {
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) return;
    auto e = it->second.capture.lock();
    // The capture is gone at once and only the event waits, so a second call for the same pointer
    // queues no second Cancel.
    it->second.capture.reset();
    if (!e || !cancel) return;
    Later([this, e, pointerId] {
        PointerEvent ev;
        ev.Type = PointerEventType::Cancel;
        ev.PointerId = pointerId;
        Propagate(ev, *e, false);
    });
}

void Panel::RunDeferred() {
    // Each step may queue more.
    for (size_t i = 0; i < deferred.size(); ++i) {
        // Moved out before the call, since a step that queues more can reallocate the list under a
        // running function. For the same reason the loop goes by index.
        auto fn = std::move(deferred[i]);
        fn();
    }
    deferred.clear();
}

void Panel::CancelPointers() {
    for (auto& [id, st] : pointers) {
        EndCapture(id, true);
        st.pressed.reset();
    }
    if (dispatchDepth == 0) RunDeferred();
}

void Panel::SetFocus(Element* e) {
    Element* old = Focused();
    if (old == e) return;
    focused = e ? e->weak_from_this() : std::weak_ptr<Element>();
    if (old) {
        auto keep = old->shared_from_this();
        for (auto h : keep->focusOut) (*h)();
    }
    if (e) {
        auto keep = e->shared_from_this();
        for (auto h : keep->focusIn) (*h)();
    }
    // Focus is read again because a handler may have moved it.
    if (host.SetTextInput) host.SetTextInput(Focused() != nullptr);
}

void Panel::CheckCaptures() {
    for (auto& [id, st] : pointers) {
        auto e = st.capture.lock();
        if (e && (e->panel != this || !e->Displayed())) EndCapture(id, true);
    }
}

void Panel::RunSchedules() {
    std::vector<std::pair<ElementPtr, std::shared_ptr<std::function<void()>>>> due;
    std::vector<std::weak_ptr<Element>> keep;
    for (auto& w : scheduling) {
        auto e = w.lock();
        if (!e || e->panel != this || e->scheduled.empty()) continue;
        // An element can be listed twice, having been attached more than once; it is kept only
        // once.
        bool listed = std::any_of(keep.begin(), keep.end(), [&](auto& k) { return k.lock() == e; });
        auto& list = e->scheduled;
        for (auto it = list.begin(); it != list.end();) {
            if (it->due <= time + 1e-9) {
                due.emplace_back(e, it->fn);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        if (!list.empty() && !listed) keep.push_back(e);
    }
    // Stored before the callbacks run, so that elements they add to the list are not overwritten.
    scheduling = std::move(keep);
    for (auto& [e, fn] : due) {
        // A callback before it may have detached it.
        if (e->panel == this) (*fn)();
    }
}

bool Panel::LayoutStale(const Element& e) const {
    // Styles are edited in place through a reference without telling the panel, so changes are
    // found by comparing with the snapshot.
    if (!SameLayout(e.style, e.laidOutStyle)) return true;
    for (auto& c : e.children)
        if (LayoutStale(*c)) return true;
    return false;
}

void Panel::Snapshot(Element& e) {
    e.laidOutStyle = e.style;
    for (auto& c : e.children) Snapshot(*c);
}

void Panel::RunLayout() {
    // Geometry handlers may change what they measure; a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        if (!layoutDirty && !LayoutStale(*root)) return;
        layoutDirty = false;
        // The flag and the snapshot are renewed before the handlers run, so whatever a handler
        // changes shows up as stale in the next pass. After the fourth pass the rest waits for the
        // next Update.
        Snapshot(*root);
        std::vector<FlexLayout::Moved> moved;
        FlexLayout(*measurer).Run(*root, Size(), moved);
        ++layoutPasses;
        std::vector<std::pair<ElementPtr, std::pair<Rect, Rect>>> calls;
        // Strong references, since a handler may remove elements that are still to be called.
        for (auto& m : moved) calls.push_back({m.element->shared_from_this(), {m.before, m.after}});
        for (auto& [e, r] : calls) {
            auto handlers = e->geometryHandlers;
            for (auto& h : handlers)
                if (e->panel == this) (*h)(r.first, r.second);
        }
    }
}

void Panel::Update(float dt) {
    RunDeferred();
    time += std::max(0.0f, dt);
    CheckCaptures();
    RunDeferred();
    // Callbacks run before the layout so that their changes are laid out in the same frame; the
    // last drain delivers what geometry handlers queued.
    RunSchedules();
    RunLayout();
    RunDeferred();
}

} // namespace Quildor::Engine::Ui
