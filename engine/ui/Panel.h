#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/DrawStream.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Engine::Ui {

class FreeTypeText;

// A UI panel: the root of an element tree, laid out on a page 1080 units wide scaled to the
// screen's width (the page is as high as the screen's aspect gives), fed with input by the host
// and drawn over what the frame already shows (it never clears).
//
// Each frame the host calls Update (scheduled callbacks, pointer captures that ended, and the
// layout when something that affects it changed: tree, texts or layout styles; transforms and
// opacity never do) and then Draw. Input may arrive at any time between; it is dispatched at once
// against the last layout.
//
// File map: Panel.cpp (frame, screen, focus, scheduling), PanelInput.cpp (pointer dispatch and
// hit testing), PanelDraw.cpp (drawing).
class Panel {
public:
    static constexpr float Width = 1080;

    struct Options {
        // What text is measured with for layout; null: FreeType (the text engine below).
        std::shared_ptr<ITextMeasurer> Measurer;
        // Glyph pictures; null: the shared FreeType text engine.
        std::shared_ptr<FreeTypeText> Text;
    };
    // What the panel asks of its host; each may be empty.
    struct Host {
        std::function<std::string()> GetClipboard;
        std::function<void(bool on)> SetTextInput; // a field gained (true) or lost (false) the focus
    };

    Panel();
    explicit Panel(Options options);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    Element& Root() { return *root; }
    const ElementPtr& RootPtr() const { return root; }

    // --- Screen: size in device pixels; the safe area in screen pixels (origin bottom left).
    void SetScreen(int widthPixels, int heightPixels);
    int ScreenWidth() const { return screenW; }
    int ScreenHeight() const { return screenH; }
    float Scale() const { return scale; } // device pixels per panel unit
    Vec2 Size() const { return {Width, pageH}; }
    void SetSafeArea(const Rect& screenRect) { safeArea = screenRect; }
    const Rect& SafeArea() const { return safeArea; }
    Vec2 ScreenToPanel(Vec2 screen) const;
    Vec2 PanelToScreen(Vec2 panel) const;
    void SetHost(Host h) { host = std::move(h); }

    // --- Input. Handle takes the host's input; the Send functions inject synthetic input at panel
    // points, which takes the same path as real input.
    void Handle(const InputEvent& input);
    void SendPointer(PointerEventType type, Vec2 panelPoint, int pointerId = MousePointer);
    void SendWheel(Vec2 panelPoint, float steps);
    void SendText(std::string_view utf8);
    void SendKey(Key key);
    // Cancels every pointer: captures end with a Cancel event, presses are forgotten.
    void CancelPointers();
    // The topmost element that takes the pointer at a panel point (null: none).
    Element* Pick(Vec2 panelPoint) const;
    Element* Capturing(int pointerId) const;
    Element* Focused() const;

    // --- Frame
    void Update(float dt);
    double Time() const { return time; }
    int LayoutPasses() const { return layoutPasses; } // how many layouts ran so far
    // The frame's geometry as quads and clip commands in panel units.
    void Emit(DrawStream& out);
    // Emit, then draw through the renderer (its Begin and End) over the current framebuffer.
    void Draw(GlRenderer& renderer);
    ITextMeasurer& Measurer() { return *measurer; }
    FreeTypeText* Text() const { return text.get(); }

    // The host's clipboard text (empty without a host).
    std::string ClipboardText() const { return host.GetClipboard ? host.GetClipboard() : std::string(); }

private:
    friend class Element;
    struct PointerState {
        std::weak_ptr<Element> capture;
        std::weak_ptr<Element> pressed;
        std::vector<std::weak_ptr<Element>> hover;
    };

    void Attached(Element& e);
    void Detached(Element& e);
    void Capture(Element& e, int pointerId);
    void Release(Element& e, int pointerId);
    // Ends a capture; a cancel tells the element with a Cancel event (soon, not from inside
    // whatever tree change ended it).
    void EndCapture(int pointerId, bool cancel);
    void Later(std::function<void()> fn) { deferred.push_back(std::move(fn)); }
    void RunDeferred();
    void SetFocus(Element* e);

    void Dispatch(PointerEventType type, Vec2 position, int pointerId);
    void Propagate(PointerEvent& ev, Element& target, bool propagate);
    void SendLeave(Element& e, Vec2 position, int pointerId);
    void UpdateHover(PointerState& state, Element* hit, Vec2 position, int pointerId);
    Element* PickIn(Element& e, Vec2 pointInParent) const;
    void CheckCaptures();
    void RunSchedules();
    bool LayoutStale(const Element& e) const;
    void Snapshot(Element& e);
    void RunLayout();
    void DrawElement(Element& e, const Affine2& parent, float opacity, DrawStream& out);

    ElementPtr root;
    std::shared_ptr<ITextMeasurer> measurer;
    std::shared_ptr<FreeTypeText> text;
    Host host;
    int screenW = 1080, screenH = 1920;
    float scale = 1, pageH = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    double time = 0;
    bool layoutDirty = true;
    bool closing = false;
    int layoutPasses = 0;
    std::unordered_map<int, PointerState> pointers;
    std::vector<std::function<void()>> deferred;
    int dispatchDepth = 0;
    std::weak_ptr<Element> focused;
    std::vector<std::weak_ptr<Element>> scheduling;
    DrawStream stream;
    Rect visible; // while drawing: the screen within every clip around the element
};

} // namespace Quildor::Engine::Ui
