#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/FrameClock.h"
#include "engine/app/GlWindow.h"
#include "engine/core/Result.h"
#include "engine/core/TimerQueue.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Scene.h"
#include "engine/ui/SdlInput.h"

namespace Quildor::Engine {

// The host of the game's scene: SDL with a window and a GL ES context (or nothing at all,
// headless), the scene and its main camera, and the frame loop. It calls its one behaviour once
// at the start and once per frame, handing it each frame's scaled and unscaled time; it turns the
// window's events into the back key, quitting, and the pointer and keyboard input of its UI panel;
// after the behaviour's frame it draws the scene and then the panel over it, takes a requested
// screenshot, swaps and frees what was destroyed; then it sleeps until the next frame is due at the
// target rate (vertical sync is off unless asked for).
//
// Time: the unscaled frame time is the clock's time between two frames; the scaled one is that
// times the time scale. Real time counts from the process's start. Main thread only, except that
// SIGTERM and SIGINT, from anywhere, end the loop before the next frame as closing the window does.
class SceneHost {
    struct Key {};

public:
    // The scene's one object of the game's own.
    class Behaviour {
    public:
        virtual ~Behaviour() = default;
        virtual void Start(SceneHost& host) = 0;
        virtual void Frame(SceneHost& host) = 0;
    };

    struct Options {
        GlWindow::Options Window{};
        // No window, no GL and nothing drawn: the screen has the window's size. For tests that run
        // the frame loop in-process.
        bool Headless = false;
        // The clock of the frames; none: a real clock that sleeps. Must outlive the host.
        FrameClock* Clock = nullptr;
        int TargetFrameRate = 60;
        // The display's refresh rate as reported; 0 asks the display (headless: 60).
        double RefreshRate = 0;
    };

    explicit SceneHost(Key) {}
    static Result<std::unique_ptr<SceneHost>> Open(Options options);
    ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // Starts the behaviour, then runs frames until something quits; answers the exit code.
    int Run(Behaviour& behaviour);
    // The same in steps, for tests: Begin starts the behaviour, each Step runs one frame and
    // answers false once the loop has ended (the frame that quits still draws).
    void Begin(Behaviour& behaviour);
    bool Step();

    // This frame's times, in seconds.
    float DeltaTime() const { return deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double Time() const { return time; }
    double UnscaledTime() const { return unscaledTime; }
    double RealTime() const { return clock->RealTime(); }
    // Frames begun so far: 0 during Start, 1 in the first frame.
    std::uint64_t FrameCount() const { return frameCount; }
    float TimeScale() const { return timeScale; }
    // A finite scale of 0 or more (0 pauses scaled time); std::invalid_argument otherwise.
    void SetTimeScale(float scale);

    void SetTargetFrameRate(int rate) { targetFrameRate = rate; }
    int TargetFrameRate() const { return targetFrameRate; }
    // With vertical sync on, frames wait for the display instead of sleeping to the target rate.
    void SetVSync(bool on);
    bool VSync() const { return vsync; }
    double RefreshRate() const;
    // Dots per inch of the display the window is on (its diagonal figure) as the display reports
    // it; 0 when it does not say, and headless.
    float Dpi() const;

    // The back key (Escape) went down in this frame.
    bool BackPressed() const { return backPressed; }
    // Ends the loop after this frame with that exit code; a later Quit does not change it.
    void Quit(int exitCode = 0);
    bool Quitting() const { return quitting; }
    int ExitCode() const { return exitCode; }

    Engine::Scene& Scene() { return scene; }
    Camera& MainCamera() { return camera; }
    // Drawable pixels of the window (the window's size when headless).
    int ScreenWidth() const;
    int ScreenHeight() const;
    bool Headless() const { return !window; }
    // Null when headless.
    GlRenderer* Renderer() const { return renderer.get(); }
    GlWindow* Window() const { return window.get(); }

    // The UI panel that takes the window's mouse, touch and keys (screen points in pixels, origin
    // at the bottom left) and is drawn over the scene: with `draw` when given (its owner's drawing,
    // which lays the panel out first), else by the panel itself. Null: no panel. The panel must
    // outlive the host or be taken back first.
    void SetPanel(Ui::Panel* panel, std::function<void(GlRenderer&)> draw = {});

    // Runs fn on the main thread once `seconds` of unscaled time have passed, at the start of a
    // frame.
    TimerQueue::Id Later(double seconds, std::function<void()> fn);
    TimerQueue& Timers() { return timers; }

    // Saves this frame as drawn (scene and interface) to a PNG before the swap, then calls done
    // with the outcome. Headless there is nothing to save: done hears why at the end of the frame.
    void RequestScreenshot(std::filesystem::path path, std::function<void(Result<>)> done);

private:
    void PollEvents();
    void Draw();

    Options options;
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<FrameClock> ownClock;
    FrameClock* clock = nullptr;
    Engine::Scene scene;
    Camera camera;
    TimerQueue timers;
    Behaviour* behaviour = nullptr;
    Ui::Panel* panel = nullptr;
    std::function<void(GlRenderer&)> drawPanel;
    std::unique_ptr<Ui::SdlInput> input;

    double startedAt = 0, lastFrameAt = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0;
    std::uint64_t frameCount = 0;
    float timeScale = 1;
    int targetFrameRate = 60;
    bool vsync = false;
    bool backPressed = false;
    bool quitting = false;
    int exitCode = 0;

    struct Shot {
        std::filesystem::path Path;
        std::function<void(Result<>)> Done;
    };
    std::optional<Shot> shot;
};

} // namespace Quildor::Engine
