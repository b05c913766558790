#include "bench/HostedBench.h"

#include "engine/core/MemoryUse.h"

namespace Quildor::Bench {

HostedBench::HostedBench(std::vector<std::string> args, Engine::Ui::Panel::Options options)
    : args(std::move(args)), overlay(std::move(options)) {}

HostedBench::~HostedBench() {
    if (host) host->SetPanel(nullptr);
}

void HostedBench::Start(Engine::SceneHost& h) {
    host = &h;
    host->SetPanel(&overlay.GetPanel(), [this](Engine::GlRenderer& renderer) { overlay.Draw(renderer); });
    bench = std::make_unique<ArenaBench>(*this);
    const std::vector<std::string_view> views(args.begin(), args.end());
    bench->Start(views);
}

void HostedBench::Frame(Engine::SceneHost&) {
    bench->Update();
    bench->Overlay(overlay);
}

int HostedBench::ExitCode(int hostCode) const {
    if (hostCode != 0) return hostCode;
    return bench && bench->shotFailed ? 1 : 0;
}

void HostedBench::SetFramePacing(int rate, bool vsync) {
    host->SetTargetFrameRate(rate);
    host->SetVSync(vsync);
}

std::size_t HostedBench::HeapBytes() const {
    return Engine::MemoryInUse();
}

// The renderer's texture bytes are what the driver holds for every live texture, not a figure of
// one pass: the overlay's pass, the last of a frame, counts the scene's textures and the glyphs'.
std::size_t HostedBench::GraphicsBytes() const {
    const Engine::GlRenderer* renderer = host->Renderer();
    return renderer ? renderer->LastFrame().TextureBytes : 0;
}

} // namespace Quildor::Bench
