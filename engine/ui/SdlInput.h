#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"

union SDL_Event;
struct SDL_Window;

namespace Quildor::Engine::Ui {

// The one place where SDL meets the toolkit: SDL events become panel input, and the host's
// clipboard and on-screen keyboard come from SDL.

// The window's size in SDL's window coordinates and in device pixels (they differ on high-density
// screens).
struct ScreenMapping {
    int WindowWidth = 1, WindowHeight = 1;
    int PixelWidth = 1, PixelHeight = 1;
    static ScreenMapping Of(SDL_Window* window);
};

// Turns SDL events into panel input, remembering which finger is which pointer.
class SdlInput {
public:
    // The panel input of an SDL event, or nothing for events the UI does not use. Mouse events of
    // the left button are pointer 0; each finger is a pointer from 1 up (the lowest free number
    // when it touches down); mouse events that SDL makes from touches are dropped (the touches
    // come on their own). Screen points are device pixels with the origin at the bottom left.
    std::optional<InputEvent> Convert(const SDL_Event& event, const ScreenMapping& screen);

    // A panel host whose clipboard and text input are SDL's.
    static Panel::Host Host();

private:
    int FingerPointer(std::int64_t finger, bool down, bool up);
    std::unordered_map<std::int64_t, int> fingers;
};

} // namespace Quildor::Engine::Ui
