/*
 * Translates SDL events into the panel's own input events and lends the panel SDL's clipboard and
 * text input. Convert handles one event at a time; mouse positions pass through a ScreenMapping to
 * become device pixels measured from the bottom, while finger positions are scaled directly. The
 * only state kept between events is the table of fingers now touching, so each finger's down,
 * motion and up must all go through the same SdlInput object.
 */
#include "engine/ui/SdlInput.h"

#include <SDL.h>

namespace Quildor::Engine::Ui {
namespace {

// Scales window coordinates to pixels, then flips y, which SDL counts from the top. In an 800 by
// 600 window with 1600 by 1200 pixels, (100, 50) becomes (200, 1100). The floor of 1 avoids
// dividing by a window size of zero.
Vec2 FromWindow(float x, float y, const ScreenMapping& s) {
    float px = x * static_cast<float>(s.PixelWidth) / static_cast<float>(std::max(1, s.WindowWidth));
    float py = y * static_cast<float>(s.PixelHeight) / static_cast<float>(std::max(1, s.WindowHeight));
    return {px, static_cast<float>(s.PixelHeight) - py};
}

} // namespace

// Gives the finger's pointer number, or -1 for a finger that moves or lifts without a known touch,
// which Convert then ignores. With fingers 1 and 2 down, lifting the first frees 1 for the next
// touch while the other stays 2. The entry is erased only after its number has been read, so the
// Up still carries it.
int SdlInput::FingerPointer(std::int64_t finger, bool down, bool up) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
        if (!down) return -1;
        int id = 1;
        for (;; ++id) {
            bool used = false;
            for (auto& [f, n] : fingers) used = used || n == id;
            if (!used) break;
        }
        it = fingers.emplace(finger, id).first;
    }
    int id = it->second;
    if (up) fingers.erase(it);
    return id;
}

// A null window gives the default 1 by 1 mapping. Without a usable drawable size, window units
// count as pixels.
ScreenMapping ScreenMapping::Of(SDL_Window* window) {
    ScreenMapping s;
    if (!window) return s;
    SDL_GetWindowSize(window, &s.WindowWidth, &s.WindowHeight);
    SDL_GL_GetDrawableSize(window, &s.PixelWidth, &s.PixelHeight);
    if (s.PixelWidth <= 0 || s.PixelHeight <= 0) {
        s.PixelWidth = s.WindowWidth;
        s.PixelHeight = s.WindowHeight;
    }
    return s;
}

std::optional<InputEvent> SdlInput::Convert(const SDL_Event& e, const ScreenMapping& screen) {
    InputEvent in;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            in.Type =
                e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            in.PointerId = MousePointer;
            in.Screen = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
            return in;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            in.Type = InputEvent::Kind::PointerMove;
            in.PointerId = MousePointer;
            in.Screen = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), screen);
            return in;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            in.Type = InputEvent::Kind::Wheel;
            // The precise amount keeps the fractions of smooth wheels and touchpads; the whole
            // steps serve when it is zero. SDL reports a flipped direction with the sign reversed,
            // so it is turned back here.
            float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            in.Steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
            int x = 0, y = 0;
            // The pointer's place is asked for separately, in window coordinates like those of the
            // button events.
            SDL_GetMouseState(&x, &y);
            in.Screen = FromWindow(static_cast<float>(x), static_cast<float>(y), screen);
            return in;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
            int id = FingerPointer(e.tfinger.fingerId, down, up);
            if (id < 0) return std::nullopt;
            in.Type = down ? InputEvent::Kind::PointerDown
                      : up ? InputEvent::Kind::PointerUp
                           : InputEvent::Kind::PointerMove;
            in.PointerId = id;
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // pixel size without FromWindow. A y of 0.25 on 1200 pixels becomes 900 from the
            // bottom.
            in.Screen = {e.tfinger.x * static_cast<float>(screen.PixelWidth),
                         (1 - e.tfinger.y) * static_cast<float>(screen.PixelHeight)};
            return in;
        }
        case SDL_TEXTINPUT:
            in.Type = InputEvent::Kind::Text;
            in.Text = e.text.text;
            return in;
        case SDL_KEYDOWN: {
            in.Type = InputEvent::Kind::KeyDown;
            // Either Ctrl or the GUI key (Command on a Mac) counts, so paste works with each
            // platform's usual shortcut.
            bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    in.Key = Key::Backspace;
                    break;
                case SDLK_DELETE:
                    in.Key = Key::Delete;
                    break;
                case SDLK_LEFT:
                    in.Key = Key::Left;
                    break;
                case SDLK_RIGHT:
                    in.Key = Key::Right;
                    break;
                case SDLK_HOME:
                    in.Key = Key::Home;
                    break;
                case SDLK_END:
                    in.Key = Key::End;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    in.Key = Key::Return;
                    break;
                case SDLK_v:
                    // A plain v is no key command; the letter itself arrives as SDL_TEXTINPUT.
                    if (!ctrl) return std::nullopt;
                    in.Key = Key::Paste;
                    break;
                case SDLK_PASTE:
                    in.Key = Key::Paste;
                    break;
                default:
                    // Other keys are dropped here, and the characters they type come through the
                    // text event instead.
                    return std::nullopt;
            }
            return in;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return std::nullopt;
            in.Type = InputEvent::Kind::FocusLost;
            return in;
        default:
            return std::nullopt;
    }
}

Panel::Host SdlInput::Host() {
    Panel::Host h;
    h.GetClipboard = [] {
        std::string text;
        // SDL hands over a string the caller must release with SDL_free, so it is copied first. A
        // null result leaves the text empty.
        if (char* t = SDL_GetClipboardText()) {
            text = t;
            SDL_free(t);
        }
        return text;
    };
    h.SetTextInput = [](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    return h;
}

} // namespace Quildor::Engine::Ui
