#pragma once
#include <cstdint>

#include "engine/gfx/Vec2.h"

namespace Quildor::Engine::Ui {

class Element;

// The mouse is pointer 0; touches are numbered from 1.
constexpr int MousePointer = 0;

enum class PointerEventType : std::uint8_t {
    Down,
    Move,
    Up,
    Cancel, // the pointer's capture ended otherwise than by its release, or the host gave up on it
    Leave,  // the pointer moved off the element (sent to it alone)
    Click,  // after Up: at the deepest element under both the press and the release, bubbling
};

// Handlers either run on the way down from the root to the target, before the target's own
// (TrickleDown), or on the way back up from the target (Bubble). At the target both kinds run,
// TrickleDown first.
enum class Phase : std::uint8_t { TrickleDown, Bubble };

struct PointerEvent {
    PointerEventType Type = PointerEventType::Move;
    int PointerId = MousePointer;
    Vec2 Position;      // panel units
    Vec2 LocalPosition; // the same point in the current element's own coordinates
    Element* Target = nullptr;
    Element* CurrentTarget = nullptr;
    Ui::Phase Phase = Ui::Phase::Bubble;

    // No element after this one hears the event (the current element's other handlers still do).
    void StopPropagation() { stopped = true; }
    bool PropagationStopped() const { return stopped; }

private:
    bool stopped = false;
};

} // namespace Quildor::Engine::Ui
