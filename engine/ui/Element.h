#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteMesh.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Style.h"
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Engine::Ui {

class Panel;
class Element;
class MeshContext;
class DrawContext;
class FlexLayout;
using ElementPtr = std::shared_ptr<Element>;

// Creates an element of type T (Element, Label, Button, TextField, ScrollView or a type of the
// game's own derived from them).
template <typename T = Element, typename... Args>
std::shared_ptr<T> Make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// The text properties of an element once inheritance is resolved.
struct TextStyle {
    FontPtr Font;
    float FontSize = Style::DefaultFontSize;
    Engine::Color Color = Engine::Color::White();
    Ui::FontStyle FontStyle = Ui::FontStyle::Normal;
    Ui::TextAnchor Anchor = Ui::TextAnchor::UpperLeft;
    Ui::WhiteSpace WhiteSpace = Ui::WhiteSpace::NoWrap;
    float LetterSpacing = 0;
    float OutlineWidth = 0;
    Engine::Color OutlineColor = Engine::Color::Clear();
    Ui::TextShadow Shadow;
    FontSpec Spec() const { return {Font, FontStyle == Ui::FontStyle::Bold, FontSize}; }
};

// A node of the retained UI: a box laid out by its inline style among its siblings, drawn with
// its background, border and content, then its children in order (later ones on top). Elements
// are shared: the parent holds its children, and code may keep elements it has removed and add
// them again. Everything runs on the main thread.
//
// Coordinates: panel units, y down. An element's own coordinates have their origin at the top
// left of its border box, before its transform.
class Element : public std::enable_shared_from_this<Element> {
public:
    Element();
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Tests and code find elements by name.
    std::string Name;

    // --- Tree. The children are those of the content container: the element itself, or for a
    // scroll view its scrolled content. Adding an element that has a parent moves it.
    Element* Parent() const { return parent; }
    const std::vector<ElementPtr>& Children() const;
    size_t ChildCount() const { return Children().size(); }
    Element* ChildAt(size_t index) const;
    template <typename T>
    T& Add(std::shared_ptr<T> child) {
        Insert(std::numeric_limits<size_t>::max(), child);
        return *child;
    }
    // Inserts at index (the end when past it).
    void Insert(size_t index, ElementPtr child);
    void Remove(Element& child); // nothing when it is not a child
    void RemoveAt(size_t index);
    void RemoveFromParent();
    void Clear();
    int IndexOf(const Element& child) const; // -1 when not a child
    // This element or the first descendant (depth first, in child order) with that name.
    Element* Find(std::string_view name);
    template <typename T>
    T* Find(std::string_view name) {
        return dynamic_cast<T*>(Find(name));
    }
    virtual Element& ContentContainer() { return *this; }
    const Element& ContentContainer() const { return const_cast<Element*>(this)->ContentContainer(); }

    // --- Style and state
    Ui::Style& Style() { return style; }
    const Ui::Style& Style() const { return style; }
    void SetHidden(bool hidden) { style.Display = hidden ? Display::None : Display::Flex; }
    bool Hidden() const { return style.Display == Display::None; }
    // Displayed: not hidden, nor is any ancestor (a detached element counts its own branch).
    bool Displayed() const;
    // Picking off: the pointer passes through the element (its children still take it).
    void SetPicking(bool on) { picking = on; }
    bool Picking() const { return picking; }
    // A disabled element and its descendants hear no pointer events; a press on them goes on to
    // their enabled ancestors as usual.
    void SetEnabled(bool on) { enabled = on; }
    bool Enabled() const { return enabled; }
    bool EnabledInHierarchy() const;
    TextStyle ResolvedText() const;

    // --- Queries
    Panel* GetPanel() const { return panel; }
    bool Attached() const { return panel != nullptr; }
    // Whether a layout pass has placed it. Before that every box is empty.
    bool HasLayout() const { return laidOut; }
    // The border box relative to the parent's border box, as laid out (no transforms).
    const Rect& Layout() const { return box; }
    Vec2 Size() const { return {box.w, box.h}; }
    // The box inside the border and padding, in own coordinates.
    Rect ContentRect() const;
    Rect PaddingRect() const;
    // Own coordinates to the parent's, and to the panel's.
    Affine2 LocalTransform() const;
    Affine2 PanelTransform() const;
    // The axis-aligned bounds of the border box on the panel, with or without the element's own
    // translate, rotation and scale (its ancestors' always count).
    Rect PanelBox(bool withOwnTransform = true) const;
    Vec2 ToLocal(Vec2 panelPoint) const;
    Vec2 ToPanel(Vec2 localPoint) const;

    // --- Events
    using PointerHandler = std::function<void(PointerEvent&)>;
    void On(PointerEventType type, PointerHandler handler, Ui::Phase phase = Ui::Phase::Bubble);
    // A click: a press and its release both on this element or its descendants.
    void OnClick(std::function<void()> handler);
    // After a layout pass that moved or resized the element (its Layout box).
    using GeometryHandler = std::function<void(const Rect& before, const Rect& after)>;
    void OnGeometryChanged(GeometryHandler handler);
    void OnFocusIn(std::function<void()> handler);
    void OnFocusOut(std::function<void()> handler);

    // While an element holds a pointer's capture, that pointer's events target it wherever the
    // pointer is. Only attached elements capture. The capture ends by ReleasePointer (the way a
    // release ends it), or otherwise with a Cancel event to the element: when it is hidden,
    // removed, another element captures the pointer, or the panel cancels its pointers.
    void CapturePointer(int pointerId);
    void ReleasePointer(int pointerId);
    bool HasPointerCapture(int pointerId) const;

    // Runs fn once, `seconds` of panel time after the element is attached (now, when it is);
    // detaching drops it.
    void Schedule(float seconds, std::function<void()> fn);

    // Custom drawing: the painter is called with a mesh context whenever the element is drawn
    // after MarkDirtyRepaint or a change of its size; what it made is kept and drawn between.
    using MeshPainter = std::function<void(MeshContext&)>;
    void SetMeshPainter(MeshPainter painter);
    void MarkDirtyRepaint() { repaint = true; }

    // Focus (text fields): the focused element gets typing and keys.
    void Focus();
    void Blur();
    bool HasFocus() const;

protected:
    // Hooks for the built-in elements.
    // An element with content of its own (text) measures it; maxWidth <= 0: no limit.
    virtual bool HasOwnContent() const { return false; }
    virtual Vec2 MeasureContent(ITextMeasurer&, float /*maxWidth*/) { return {}; }
    // Draws the content (over the background and border, under the children).
    virtual void DrawContent(DrawContext&) {}
    // Draws over the children (inside the element's clip).
    virtual void DrawOverChildren(DrawContext&) {}
    virtual bool Focusable() const { return false; }
    // What a press on this element focuses (a text field hands it to its input box); null: none.
    virtual Element* FocusTarget() { return Focusable() ? this : nullptr; }
    virtual void TextTyped(std::string_view) {}
    virtual void KeyPressed(Ui::Key) {}
    // Extra translation of the children (a scroll view's offset), applied in LocalTransform.
    Vec2 childShift;
    // Marks the panel's layout stale (a change the style does not show, such as a new text).
    void LayoutChanged();
    bool IsScrollContainer = false;

private:
    friend class Panel;
    friend class FlexLayout;
    friend class DrawContext;
    friend class ScrollView;

    struct Handler {
        PointerEventType type;
        Ui::Phase phase;
        std::shared_ptr<PointerHandler> fn;
    };
    struct Scheduled {
        float delay;
        double due;
        std::shared_ptr<std::function<void()>> fn;
    };
    struct MeasureEntry {
        float w, h, bw, bh;
        std::uint8_t wm, hm;
        Vec2 result;
    };

    void InsertChild(size_t index, ElementPtr child);
    void DetachChild(size_t index);
    void SetPanel(Panel* p);

    Element* parent = nullptr;
    Panel* panel = nullptr;
    std::vector<ElementPtr> children;
    Ui::Style style;
    bool picking = true;
    bool enabled = true;

    // Layout (FlexLayout)
    Rect box;
    SideWidths padding; // resolved at the last layout
    bool laidOut = false;
    Ui::Style laidOutStyle;
    std::uint32_t measureGeneration = 0;
    std::array<MeasureEntry, 6> measures{};
    std::uint8_t measureCount = 0, measureNext = 0;

    std::vector<Handler> handlers;
    std::vector<std::shared_ptr<GeometryHandler>> geometryHandlers;
    std::vector<std::shared_ptr<std::function<void()>>> focusIn, focusOut;
    std::vector<Scheduled> scheduled;

    // Custom drawing (DrawContext)
    MeshPainter meshPainter;
    bool repaint = true;
    Vec2 paintedSize{-1, -1};
    struct MeshPart {
        TexturePtr texture; // null: the solid white of the text atlas
        std::vector<SpriteVertex> vertices;
    };
    std::vector<MeshPart> mesh;
};

} // namespace Quildor::Engine::Ui
