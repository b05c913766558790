/*
 * Builds SDL events by hand and checks what the converter makes of them: pointers in screen
 * pixels, editing keys, text and the loss of focus. An event that has nothing for the UI gives an
 * empty result. The converter remembers which fingers are down, so one object serves a whole test
 * and the order of the finger events matters.
 */
#include "engine/ui/SdlInput.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

namespace Quildor::Engine::Ui {
namespace {

// A window of 540 by 960 points drawn at twice that in pixels.
const ScreenMapping HighDensity{540, 960, 1080, 1920};

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the fields must be set through the member that the type selects.
    // Positions are in window points.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from its top left, not in points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

TEST(SdlInputTest, MouseAndFingersBecomePointersInScreenPixelsFromTheBottomLeft) {
    SdlInput in;
    auto down = in.Convert(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), HighDensity);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Type, InputEvent::Kind::PointerDown);
    EXPECT_EQ(down->PointerId, MousePointer);
    // Points double to pixels, then y is turned over: 200 down from the top is 400 pixels, or 1520
    // up from the bottom.
    EXPECT_EQ(down->Screen, Vec2(200, 1920 - 400));
    EXPECT_EQ(in.Convert(Mouse(SDL_MOUSEMOTION, 0, 0), HighDensity)->Screen, Vec2(0, 1920));
    EXPECT_FALSE(in.Convert(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), HighDensity));
    EXPECT_FALSE(
        in.Convert(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), HighDensity))
        << "the mouse SDL makes from a touch";

    // Fingers take the lowest free number from 1 and give it back when lifted.
    auto a = in.Convert(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f), HighDensity);
    auto b = in.Convert(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f), HighDensity);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->PointerId, 1);
    EXPECT_EQ(b->PointerId, 2);
    // 0.25 of 1080 is 270; 0.75 down from the top leaves a quarter of 1920, which is 480.
    EXPECT_EQ(a->Screen, Vec2(270, 480));
    EXPECT_EQ(in.Convert(Finger(SDL_FINGERMOTION, 77, 0.3f, 0.7f), HighDensity)->PointerId, 1);
    auto up = in.Convert(Finger(SDL_FINGERUP, 77, 0.3f, 0.7f), HighDensity);
    EXPECT_EQ(up->Type, InputEvent::Kind::PointerUp);
    EXPECT_EQ(up->PointerId, 1);
    EXPECT_FALSE(in.Convert(Finger(SDL_FINGERMOTION, 77, 0.3f, 0.7f), HighDensity)) << "a lifted finger";
    // Finger 12 still holds number 2, so the newcomer gets the 1 that was given back.
    EXPECT_EQ(in.Convert(Finger(SDL_FINGERDOWN, 5, 0, 0), HighDensity)->PointerId, 1);
}

TEST(SdlInputTest, KeysTextAndFocus) {
    SdlInput in;
    auto key = [&](SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return in.Convert(e, HighDensity);
    };
    EXPECT_EQ(key(SDLK_BACKSPACE)->Key, Key::Backspace);
    EXPECT_EQ(key(SDLK_LEFT)->Key, Key::Left);
    EXPECT_EQ(key(SDLK_v, KMOD_LCTRL)->Key, Key::Paste);
    EXPECT_FALSE(key(SDLK_v)) << "a plain v is typed text, which comes as text input";
    EXPECT_FALSE(key(SDLK_ESCAPE)) << "the back key is the app's";
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // Two bytes outside ASCII, which must come through unchanged; with the closing zero they fit
    // SDL's fixed text array.
    std::strcpy(t.text.text, "\xC3\xA9");
    EXPECT_EQ(in.Convert(t, HighDensity)->Text, "\xC3\xA9");
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    // Window events share one type, and this field tells them apart.
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(in.Convert(w, HighDensity)->Type, InputEvent::Kind::FocusLost);
}

} // namespace
} // namespace Quildor::Engine::Ui
