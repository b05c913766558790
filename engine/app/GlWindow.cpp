#include "engine/app/GlWindow.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include <SDL.h>

// The GL driver's libraries stay loaded once a context has been made: SDL unloads them with the
// last window, and loading them again for every window costs time. Kept resident, their
// allocations made once per process also stay attributable, so a leak checker can be told to
// ignore them (below) instead of reporting addresses in unloaded code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libEGL\nleak:libGLX\nleak:libGLESv2\nleak:libGLdispatch\nleak:libLLVM\n"
           "leak:libgallium\nleak:libglapi\n";
}

namespace Quildor::Engine {
namespace {

bool IsDriverLibrary(const char* path) {
    for (const char* part :
         {"_dri.so", "libEGL", "libGLX", "libGLESv2", "libGLdispatch", "libLLVM", "libgallium", "libglapi"})
        if (std::strstr(path, part)) return true;
    return false;
}

void KeepDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name && IsDriverLibrary(info->dlpi_name))
                if (void* h = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
            return 0;
        },
        nullptr);
}

} // namespace

Result<std::unique_ptr<GlWindow>> GlWindow::Open(const Options& options) {
    auto w = std::make_unique<GlWindow>(Key{});
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Failure{std::string("video start-up failed: ") + SDL_GetError()};
    w->videoStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.Alpha ? 8 : 0);
    // The UI clips to rounded and rotated shapes through the stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    w->window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.Width, options.Height, flags);
    if (!w->window) return Failure{std::string("cannot open a window: ") + SDL_GetError()};
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) return Failure{std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError()};
    SDL_GL_MakeCurrent(w->window, w->context);
    KeepDriverLoaded();
    SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);
    return w;
}

GlWindow::~GlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int GlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void GlWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(window, context);
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window);
}

} // namespace Quildor::Engine
