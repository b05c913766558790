#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ArenaBench.h"
#include "bench/BenchHost.h"
#include "engine/app/SceneHost.h"
#include "engine/ui/DebugOverlay.h"

namespace Quildor::Bench {

// The bench on the engine's scene host: the host's one behaviour, which makes the bench's scene
// object at start and runs its update and overlay every frame, and the bench's way to the host.
// The overlay is the host's UI panel: the host hands it the window's pointer input before the
// frame and draws it over the scene, before a screenshot is taken and the frame shown. The host
// outlives its behaviour.
class HostedBench final : public Engine::SceneHost::Behaviour, public BenchHost {
public:
    explicit HostedBench(std::vector<std::string> args, Engine::Ui::Panel::Options overlay = {});
    ~HostedBench() override;
    HostedBench(const HostedBench&) = delete;
    HostedBench& operator=(const HostedBench&) = delete;

    void Start(Engine::SceneHost& host) override;
    void Frame(Engine::SceneHost& host) override;

    // Null before Start.
    ArenaBench* Bench() const { return bench.get(); }
    Engine::Ui::DebugOverlay& Overlay() { return overlay; }
    // The exit code the run has earned: a failure once a screenshot could not be written.
    int ExitCode(int hostCode) const;

    Engine::Scene& Scene() override { return host->Scene(); }
    Engine::Camera& MainCamera() override { return host->MainCamera(); }
    int ScreenWidth() const override { return host->ScreenWidth(); }
    int ScreenHeight() const override { return host->ScreenHeight(); }
    float DeltaTime() const override { return host->DeltaTime(); }
    double Time() const override { return host->Time(); }
    double RealTime() const override { return host->RealTime(); }
    void SetFramePacing(int rate, bool vsync) override;
    void RequestScreenshot(std::filesystem::path path, std::function<void(Engine::Result<>)> done) override {
        host->RequestScreenshot(std::move(path), std::move(done));
    }
    void Quit(int exitCode) override { host->Quit(exitCode); }
    float Dpi() const override { return host->Dpi(); }
    std::size_t HeapBytes() const override;
    std::size_t GraphicsBytes() const override;

private:
    std::vector<std::string> args;
    Engine::SceneHost* host = nullptr;
    std::unique_ptr<ArenaBench> bench;
    Engine::Ui::DebugOverlay overlay;
};

} // namespace Quildor::Bench
