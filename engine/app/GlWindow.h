#pragma once
#include <memory>
#include <string>

#include "engine/core/Result.h"

struct SDL_Window;

namespace Quildor::Engine {

// An SDL window (hidden or shown) with a current OpenGL ES 3.0 context. Under
// SDL_VIDEODRIVER=offscreen it is an EGL surface on Mesa's software rasteriser, so everything
// that draws can run without a display.
class GlWindow {
    struct Key {};

public:
    explicit GlWindow(Key) {}
    struct Options {
        std::string Title = "Quildor";
        int Width = 540;
        int Height = 960;
        bool Hidden = false;
        bool Resizable = false;
        bool VSync = false;
        // A framebuffer with its own alpha channel. Nothing the game draws needs one (screenshots
        // are opaque), and blending into three channels is cheaper where pixels are filled in
        // software.
        bool Alpha = false;
    };

    // The window with its context made current; a failure says what could not be started.
    static Result<std::unique_ptr<GlWindow>> Open(const Options& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    int DrawableWidth() const;
    int DrawableHeight() const;
    void MakeCurrent();
    void Swap();
    SDL_Window* Handle() const { return window; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool videoStarted = false;
};

} // namespace Quildor::Engine
