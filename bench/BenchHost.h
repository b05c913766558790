#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>

#include "engine/core/Result.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Scene.h"

namespace Quildor::Bench {

// What the bench scene needs of the program that runs it: the scene and its camera, the frame's
// times, frame pacing, screenshots and quitting. The bench's executable answers with the engine's
// scene host; tests answer with a stand-in whose clock they move by hand.
class BenchHost {
public:
    virtual ~BenchHost() = default;

    virtual Engine::Scene& Scene() = 0;
    virtual Engine::Camera& MainCamera() = 0;
    // Drawable pixels of the screen.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // This frame's time step and the scene time at this frame, in seconds.
    virtual float DeltaTime() const = 0;
    virtual double Time() const = 0;
    // Seconds since the program started.
    virtual double RealTime() const = 0;

    // Frames paced to `rate` a second, waiting for the display or not.
    virtual void SetFramePacing(int rate, bool vsync) = 0;
    // Saves this frame as drawn to a PNG once it has been drawn, then calls done with the outcome.
    virtual void RequestScreenshot(std::filesystem::path path,
                                   std::function<void(Engine::Result<>)> done) = 0;
    // Ends the program after this frame with that exit code.
    virtual void Quit(int exitCode) = 0;

    // Screen dots per inch, 0 when the display does not say.
    virtual float Dpi() const = 0;
    // Bytes allocated from the heap and not yet freed.
    virtual std::size_t HeapBytes() const = 0;
    // Bytes the graphics driver holds for textures; 0 without a renderer.
    virtual std::size_t GraphicsBytes() const = 0;
};

} // namespace Quildor::Bench
