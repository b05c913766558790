#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"

namespace Quildor::Testing {

// A hidden window of the given size with its OpenGL ES 3.0 context current, and a renderer on that
// context; where either cannot be made, neither is there and `why` says what failed. What the
// offscreen suites and benchmarks draw with.
struct OffscreenContext {
    std::unique_ptr<Engine::GlWindow> window;
    std::unique_ptr<Engine::GlRenderer> renderer;
    std::string why;

    OffscreenContext(int width, int height) {
        auto opened =
            Engine::GlWindow::Open({.Title = "offscreen", .Width = width, .Height = height, .Hidden = true});
        if (!opened) {
            why = opened.Error();
            return;
        }
        window = std::move(opened).Value();
        auto created = Engine::GlRenderer::Create();
        if (created)
            renderer = std::move(created).Value();
        else
            why = created.Error();
    }
};

} // namespace Quildor::Testing
