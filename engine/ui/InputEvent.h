#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/Vec2.h"
#include "engine/ui/PointerEvent.h"

namespace Quildor::Engine::Ui {

// The keys a text field understands; Paste is the platform's paste shortcut.
enum class Key : std::uint8_t { Backspace, Delete, Left, Right, Home, End, Return, Paste };

// Input as the host hands it to a panel: pointer positions are screen points (device pixels,
// origin at the bottom left, y up). SdlInput turns SDL events into these.
struct InputEvent {
    enum class Kind : std::uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        Wheel,     // Steps > 0: the wheel turned away from the user (content moves down)
        Text,      // typed text, UTF-8
        KeyDown,   // Key
        FocusLost, // the window lost the input focus: every pointer is cancelled
    };
    Kind Type = Kind::PointerMove;
    int PointerId = MousePointer;
    Vec2 Screen;
    float Steps = 0;
    std::string Text;
    Ui::Key Key = Ui::Key::Return;
};

} // namespace Quildor::Engine::Ui
