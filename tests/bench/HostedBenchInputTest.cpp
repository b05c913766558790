/*
 * Runs the bench on a real scene host and presses its overlay's buttons with queued SDL events.
 * MiddleOf turns a button's name into a point, Click or Tap queues a press and release there, and
 * the next Step of the host handles them. The test then reads the bench's own state to see what
 * the press did.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "bench/HostedBench.h"
#include "engine/ui/Element.h"
#include "engine/ui/SdlInput.h"
#include "tests/support/MissingDevice.h"
#include "tests/support/TempAssets.h"
#include "tools/unitfixture/UnitFixture.h"

namespace Quildor::Bench {
namespace {

// Where SDL puts a press at the middle of an overlay element: window coordinates, origin top left.
struct WindowPoint {
    int x, y;
    float u, v; // the same as fractions of the window, for touches
};

// The panel's screen pixels count up from the bottom, while SDL counts down from the top, so v is
// flipped. Going through fractions keeps the result right when the window has more pixels than
// units: pixel 270 of 1080 gives u 0.25, which is x 135 in a window 540 wide.
WindowPoint MiddleOf(HostedBench& bench, Engine::SceneHost& host, const std::string& name) {
    Engine::Ui::Panel& panel = bench.Overlay().GetPanel();
    const Engine::Ui::Element* e = panel.Root().Find(name);
    // ASSERT macros need a void function, so a missing element throws instead, which gtest reports
    // as a failure.
    if (!e) throw std::runtime_error("no " + name + " in the overlay");
    const Engine::Rect r = e->PanelBox();
    const Engine::Vec2 screen = panel.PanelToScreen({r.x + r.w / 2, r.y + r.h / 2});
    const auto mapping = Engine::Ui::ScreenMapping::Of(host.Window()->Handle());
    const float u = screen.x / static_cast<float>(mapping.PixelWidth);
    const float v = 1 - screen.y / static_cast<float>(mapping.PixelHeight);
    return {static_cast<int>(u * static_cast<float>(mapping.WindowWidth)),
            static_cast<int>(v * static_cast<float>(mapping.WindowHeight)), u, v};
}

void Click(Engine::SceneHost& host, WindowPoint at) {
    // Both events are queued before the next Step, so one frame receives the whole click.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
        e.button.windowID = SDL_GetWindowID(host.Window()->Handle());
        SDL_PushEvent(&e);
    }
}

void Tap(Engine::SceneHost& host, WindowPoint at) {
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        // The finger keeps one id from down to up, which makes the two events one touch.
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.u;
        e.tfinger.y = at.v;
        e.tfinger.windowID = SDL_GetWindowID(host.Window()->Handle());
        SDL_PushEvent(&e);
    }
}

// The window's own mouse and touch events, through the scene host, press the overlay's buttons:
// the press lands in the next frame's overlay, and the overlay takes the scale of the host's dpi.
TEST(HostedBench, TheWindowsMouseAndTouchesPressTheOverlaysButtons) {
    Testing::TempAssets assets;
    // Without a unit registry the bench has no units, and the counts below would fail.
    ASSERT_TRUE(Tools::UnitFixture::Write(assets.Root()));
    Engine::FixedFrameClock clock{1.0 / 60};
    // The host gets a pointer to the clock, which is declared first and so outlives it.
    auto opened = Engine::SceneHost::Open({.Window = {.Width = 540, .Height = 960}, .Clock = &clock});
    if (!opened)
        QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + opened.Error());
    const std::unique_ptr<Engine::SceneHost> host = std::move(opened).Value();
    HostedBench bench({"quildor-bench"});
    host->Begin(bench);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->Step());
    EXPECT_EQ(bench.Overlay().Scale(), Engine::Ui::DebugOverlay::ScaleFor(host->Dpi()));
    ASSERT_EQ(bench.Bench()->units.size(), 12u);

    Click(*host, MiddleOf(bench, *host, "-4 units"));
    ASSERT_TRUE(host->Step());
    EXPECT_EQ(bench.Bench()->units.size(), 8u);
    Click(*host, MiddleOf(bench, *host, "+4 units"));
    ASSERT_TRUE(host->Step());
    EXPECT_EQ(bench.Bench()->units.size(), 12u);

    // A click beside a button presses nothing.
    const WindowPoint effects = MiddleOf(bench, *host, "Effects on");
    // Click reads only x and y, so the fractions can stay zero.
    Click(*host, {effects.x, effects.y + 200, 0, 0});
    ASSERT_TRUE(host->Step());
    EXPECT_TRUE(bench.Bench()->effects);

    Tap(*host, effects);
    ASSERT_TRUE(host->Step());
    EXPECT_FALSE(bench.Bench()->effects);
    // The button's name follows its state, so it is looked up one frame after the flag has
    // changed.
    ASSERT_TRUE(host->Step());
    EXPECT_NE(bench.Overlay().GetPanel().Root().Find("Effects off"), nullptr);
    EXPECT_EQ(bench.Bench()->units.size(), 12u);
}

} // namespace
} // namespace Quildor::Bench
