#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/Element.h"
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Engine::Ui {

// The flex layout of an element tree, computed without any display: rows and columns with grow
// and shrink, wrapping, justification and alignment, absolute children placed by their insets
// inside the parent's padding box, minimum and maximum sizes, per cents of the parent's box.
// Sizes are border boxes (padding and border inside the size). Content that measures itself
// (text) is measured through the measurer.
class FlexLayout {
public:
    explicit FlexLayout(ITextMeasurer& measurer) : measurer(measurer) {}

    // Lays out root at exactly the given size. Elements whose box changed and who listen for it
    // are reported with their old and new boxes.
    struct Moved {
        Element* element;
        Rect before, after;
    };
    void Run(Element& root, Vec2 size, std::vector<Moved>& moved);

private:
    enum class Mode : std::uint8_t { Exactly, AtMost, Undefined };
    struct Constraint {
        float size = 0;
        Mode mode = Mode::Undefined;
    };
    struct Item;

    // The border-box size of e under the constraints (base: the box that e's per cents refer to).
    Vec2 Measure(Element& e, Constraint w, Constraint h, Vec2 base);
    Vec2 Compute(Element& e, Constraint w, Constraint h, Vec2 base, bool commit);
    // Lays out e's children inside its content box and gives their extent.
    Vec2 Children(Element& e, float innerW, float innerH, float availW, float availH, bool commit);
    void Place(Element& child, Rect r, Vec2 base);
    void Absolute(Element& e, Element& c, float W, float H);

    ITextMeasurer& measurer;
    std::uint32_t generation = 0;
    std::vector<Moved>* moved = nullptr;
};

} // namespace Quildor::Engine::Ui
