#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bench/ArenaBench.h"
#include "bench/BenchHost.h"

namespace Quildor::Bench {

// A host without a window: a scene and a camera, a clock moved by fixed frames, and screenshots
// and quitting recorded. Screenshots succeed unless a failure is set.
class FakeBenchHost : public BenchHost {
public:
    struct Shot {
        std::string path;
        double time;
    };

    explicit FakeBenchHost(int width = 540, int height = 960) : width(width), height(height) {
        camera.SetViewport(width, height);
    }

    Engine::Scene& Scene() override { return scene; }
    Engine::Camera& MainCamera() override { return camera; }
    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    float DeltaTime() const override { return dt; }
    double Time() const override { return time; }
    double RealTime() const override { return realTime; }
    void SetFramePacing(int r, bool v) override {
        rate = r;
        vsync = v;
    }
    void RequestScreenshot(std::filesystem::path path, std::function<void(Engine::Result<>)> done) override {
        shots.push_back({path.string(), time});
        pending.push_back(std::move(done));
    }
    void Quit(int code) override {
        if (!exitCode) exitCode = code;
    }
    float Dpi() const override { return dpi; }
    std::size_t HeapBytes() const override { return heapBytes; }
    std::size_t GraphicsBytes() const override { return graphicsBytes; }

    // One frame of `step` seconds: the clock moves, the bench updates, the requested screenshots
    // are answered, and destroyed objects are freed.
    void Frame(ArenaBench& bench, float step) {
        dt = step;
        time += step;
        realTime += step;
        bench.Update();
        for (auto& done : pending)
            done(shotFailure ? Engine::Result<>(Engine::Failure{*shotFailure}) : Engine::Result<>());
        pending.clear();
        scene.Collect();
    }

    Engine::Scene scene;
    Engine::Camera camera;
    int width, height;
    float dt = 0;
    double time = 0, realTime = 0.25;
    int rate = 0;
    bool vsync = true;
    float dpi = 0;
    std::size_t heapBytes = 0, graphicsBytes = 0;
    std::vector<Shot> shots;
    std::vector<std::function<void(Engine::Result<>)>> pending;
    std::optional<std::string> shotFailure;
    std::optional<int> exitCode;
};

} // namespace Quildor::Bench
