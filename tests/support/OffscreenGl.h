#pragma once
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tests/support/MissingDevice.h"
#include "tests/support/OffscreenContext.h"

namespace Quildor::Testing {

// The fixture of a suite that draws into a hidden Width by Height window: the window, its GL ES
// context and the renderer open once before the suite's first test and close after its last, and
// every test skips where they could not open (or fails, where devices are required), saying why.
// A suite that sets up more in SetUp calls this one's first and returns while `renderer` is null:
//   void SetUp() override {
//       OffscreenGl::SetUp();
//       if (!renderer) return;
//       ...
//   }
// Base is the fixture it builds on, for a suite that needs one of its own as well.
template <int Width, int Height, class Base = ::testing::Test>
struct OffscreenGl : Base {
    static inline std::unique_ptr<Engine::GlWindow> window;
    static inline std::unique_ptr<Engine::GlRenderer> renderer;
    static inline std::string why;

    static void SetUpTestSuite() {
        OffscreenContext opened(Width, Height);
        window = std::move(opened.window);
        renderer = std::move(opened.renderer);
        why = std::move(opened.why);
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        Base::SetUp();
        if (!renderer) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + why);
    }
};

} // namespace Quildor::Testing
