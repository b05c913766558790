/*
 * Runs the game's frame loop around one behaviour, with a window or headless. Open makes the
 * window, renderer and clock and takes over the quit signals; Begin must come before Step. Each
 * Step sets the frame's times, polls events, runs due timers, calls the behaviour, draws, and
 * frees what the scene dropped. Quit only records a code and a flag, which Step tests at its
 * start, after polling and at its end. A screenshot request waits in one slot until Draw, which
 * reports the outcome through its callback.
 */
#include "engine/app/SceneHost.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <stdexcept>
#include <utility>

#include <SDL.h>

#include "engine/ui/Panel.h"
#include "engine/ui/SdlInput.h"

namespace Quildor::Engine {
namespace {

// Raised by SIGTERM or SIGINT; the loop looks at it before every frame.
std::atomic<bool> quitSignal{false};
// A signal handler may touch an atomic only if it is lock-free, so a platform without that fails
// to build here.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) {
    quitSignal.store(true, std::memory_order_relaxed);
}

struct SavedHandlers {
    struct sigaction term {};
    struct sigaction interrupt {};
    bool saved = false;
};
SavedHandlers savedHandlers;

void InstallQuitSignals() {
    // Clears a signal left over from an earlier host, which would otherwise end this loop in its
    // first Step.
    quitSignal.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &savedHandlers.term);
    sigaction(SIGINT, &action, &savedHandlers.interrupt);
    savedHandlers.saved = true;
}

void RestoreQuitSignals() {
    // The destructor also runs when Open fails before the handlers were put in, and then there is
    // nothing to put back.
    if (!savedHandlers.saved) return;
    sigaction(SIGTERM, &savedHandlers.term, nullptr);
    sigaction(SIGINT, &savedHandlers.interrupt, nullptr);
    savedHandlers.saved = false;
}

} // namespace

Result<std::unique_ptr<SceneHost>> SceneHost::Open(Options options) {
    auto host = std::make_unique<SceneHost>(Key{});
    host->options = options;
    host->targetFrameRate = options.TargetFrameRate;
    host->vsync = options.Window.VSync;
    if (!options.Headless) {
        // The host handles the quit signals itself, the same way with a window as without.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window comes before the renderer because GL calls need its context current; on
        // failure the half-built host is destroyed on return.
        Result<std::unique_ptr<GlWindow>> window = GlWindow::Open(options.Window);
        if (!window) return Failure{window.Error()};
        host->window = std::move(window).Value();
        Result<std::unique_ptr<GlRenderer>> renderer = GlRenderer::Create();
        if (!renderer) return Failure{renderer.Error()};
        host->renderer = std::move(renderer).Value();
    }
    if (options.Clock) {
        host->clock = options.Clock;
    } else {
        host->ownClock = std::make_unique<RealFrameClock>();
        host->clock = host->ownClock.get();
    }
    host->camera.SetViewport(host->ScreenWidth(), host->ScreenHeight());
    InstallQuitSignals();
    return host;
}

SceneHost::~SceneHost() {
    RestoreQuitSignals();
    panel = nullptr;
    // The scene's objects go before the renderer and the context they were drawn with.
    scene.Collect();
}

int SceneHost::Run(Behaviour& b) {
    Begin(b);
    while (Step()) {}
    return exitCode;
}

void SceneHost::Begin(Behaviour& b) {
    behaviour = &b;
    // The first Step measures from here, so with the real clock its frame time includes all that
    // Start took.
    startedAt = lastFrameAt = clock->BeginFrame();
    b.Start(*this);
}

bool SceneHost::Step() {
    if (!behaviour) throw std::logic_error("SceneHost::Step before Begin");
    if (quitting) return false;

    const double now = clock->BeginFrame();
    unscaledDeltaTime = static_cast<float>(now - lastFrameAt);
    lastFrameAt = now;
    deltaTime = unscaledDeltaTime * timeScale;
    // Counted from the start rather than summed, so that it keeps step with real time.
    unscaledTime = now - startedAt;
    // Scaled time has to be summed because the scale can change between frames: 0.1 s at scale 0.5
    // adds 0.05 s.
    time += deltaTime;
    ++frameCount;

    PollEvents();
    if (quitSignal.load(std::memory_order_relaxed)) Quit(0);
    if (quitting) return false;

    // Timers run before the behaviour and Draw, so a screenshot asked for by a Later callback
    // shows this same frame.
    timers.Run(unscaledTime);
    behaviour->Frame(*this);
    Draw();
    scene.Collect();
    if (!quitting && !vsync) clock->WaitForSlot(targetFrameRate);
    return !quitting;
}

void SceneHost::PollEvents() {
    backPressed = false;
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                Quit(0);
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat &&
                    (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                    backPressed = true;
                break;
            default:
                break;
        }
        if (panel) {
            if (const auto ui = input->Convert(event, Ui::ScreenMapping::Of(window->Handle())))
                panel->Handle(*ui);
        }
    }
}

void SceneHost::SetPanel(Ui::Panel* p, std::function<void(GlRenderer&)> draw) {
    panel = p;
    drawPanel = std::move(draw);
    if (!input) input = std::make_unique<Ui::SdlInput>();
    if (panel) panel->SetHost(Ui::SdlInput::Host());
}

void SceneHost::Draw() {
    if (!window) {
        if (shot) {
            Shot taken = std::move(*shot);
            shot.reset();
            taken.Done(Failure{"no window to take a screenshot of"});
        }
        return;
    }
    const int w = ScreenWidth(), h = ScreenHeight();
    camera.SetViewport(w, h);
    renderer->Render(scene, camera);
    if (drawPanel)
        drawPanel(*renderer);
    else if (panel)
        panel->Draw(*renderer);
    if (shot) {
        // The request is moved out and the slot emptied first, so that Done may ask for another
        // shot without losing it.
        Shot taken = std::move(*shot);
        shot.reset();
        Result<> saved = renderer->SaveScreenshot(taken.Path, w, h);
        taken.Done(std::move(saved));
    }
    window->Swap();
}

void SceneHost::SetTimeScale(float scale) {
    // A NaN is not below 0, so isfinite is what turns it away.
    if (!std::isfinite(scale) || scale < 0)
        throw std::invalid_argument("a time scale is finite and 0 or more");
    timeScale = scale;
}

void SceneHost::SetVSync(bool on) {
    vsync = on;
    if (window) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

double SceneHost::RefreshRate() const {
    // The option wins over the display, and headless counts as 60. A 0 means the display gave no
    // answer; FramePacer::RoundRefreshRate turns that into 60.
    if (options.RefreshRate > 0) return options.RefreshRate;
    if (!window) return 60;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window->Handle());
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

float SceneHost::Dpi() const {
    if (!window) return 0;
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window->Handle());
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return std::isfinite(diagonal) && diagonal > 0 ? diagonal : 0;
}

void SceneHost::Quit(int code) {
    if (quitting) return;
    quitting = true;
    exitCode = code;
}

int SceneHost::ScreenWidth() const {
    return window ? window->DrawableWidth() : options.Window.Width;
}

int SceneHost::ScreenHeight() const {
    return window ? window->DrawableHeight() : options.Window.Height;
}

TimerQueue::Id SceneHost::Later(double seconds, std::function<void()> fn) {
    // unscaledTime stands still within a frame, so the delay counts from the frame's start: 1.2 s
    // asked for in the frame at 10.0 s falls due at 11.2 s.
    return timers.At(unscaledTime + seconds, std::move(fn));
}

void SceneHost::RequestScreenshot(std::filesystem::path path, std::function<void(Result<>)> done) {
    // A second request before the next Draw replaces the first, whose callback is then not called.
    shot = Shot{std::move(path), std::move(done)};
}

} // namespace Quildor::Engine
