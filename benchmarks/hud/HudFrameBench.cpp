// The battle HUD itself in the middle of a match, driven as the director drives it each frame:
// the hand fed with energy that climbs (the number and bar change, the lamp flashes at each whole
// point), the clock's second changes once a second, six card faces animate (four hand cards, the
// Next card and the dragged card riding over the hand; the held one and the dragged one at 2.5
// times), the toast and the hint fade. Cases: the frame on the CPU (SetHand, Tick with its layout
// when due, the quads the panel emits), and the same drawn through the renderer into a 1080 by
// 1920 offscreen surface with its draw calls counted.
#include <memory>
#include <string>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/ui/DrawStream.h"
#include "sim/Cards.h"
#include "tools/hudshot/HudStage.h"

namespace {

using namespace Quildor;
using Tools::HudStage;

constexpr int ScreenW = 1080, ScreenH = 1920;

struct Match {
    HudStage stage{{.Width = ScreenW, .Height = ScreenH}};
    Sim::PlayerState p = Testing::HudRig::Player({"kitsune", "oni", "hanabi", "gashadokuro"}, "kappa", 0);
    int frame = 0;

    Match() {
        stage.Show(HudStage::Moment::MidMatch);
        Arena::Hud& hud = stage.Hud();
        hud.DragCard(Sim::Cards::IndexOf("hanabi"), {540, 330}, true);
    }
    // One frame of the match's HUD feed.
    void Frame() {
        Arena::Hud& hud = stage.Hud();
        const float energy = static_cast<float>(frame % 600) / 60.0f;
        p.Energy = static_cast<int>(energy * 1000);
        hud.Tick(1.0f / 60);
        hud.SetHand(p, energy, HudStage::Lifted, HudStage::Held);
        if (frame % 60 == 0) {
            const int left = 180 - frame / 60 % 180;
            hud.SetClock(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                             std::to_string(left % 60),
                         "", left < 30);
        }
        hud.DragCard(Sim::Cards::IndexOf("hanabi"), {540.0f + static_cast<float>(frame % 40), 330}, true);
        ++frame;
    }
};

void BM_HudMatchFrameCpu(benchmark::State& state) {
    Match m;
    Engine::Ui::DrawStream stream;
    for (int i = 0; i < 120; ++i) m.Frame();
    const int layoutsBefore = m.stage.Hud().UiPanel().LayoutPasses();
    for (auto _ : state) {
        m.Frame();
        m.stage.Hud().Layout();
        m.stage.Hud().UiPanel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
    state.counters["layouts/frame"] = benchmark::Counter(
        m.stage.Hud().UiPanel().LayoutPasses() - layoutsBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudMatchFrameCpu)->Unit(benchmark::kMillisecond);

void BM_HudMatchFrameDrawn(benchmark::State& state) {
    auto window =
        Engine::GlWindow::Open({.Title = "bench", .Width = ScreenW, .Height = ScreenH, .Hidden = true});
    if (!window) return state.SkipWithError(("no OpenGL ES 3.0 context: " + window.Error()).c_str());
    auto created = Engine::GlRenderer::Create();
    if (!created) return state.SkipWithError(("no OpenGL ES 3.0 context: " + created.Error()).c_str());
    const std::unique_ptr<Engine::GlRenderer> renderer = std::move(created).Value();
    Match m;
    for (int i = 0; i < 120; ++i) {
        m.Frame();
        renderer->Begin(Engine::Affine2::Identity(), ScreenW, ScreenH, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        renderer->End();
        m.stage.Hud().Draw(*renderer);
    }
    for (auto _ : state) {
        m.Frame();
        renderer->Begin(Engine::Affine2::Identity(), ScreenW, ScreenH, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        renderer->End();
        m.stage.Hud().Draw(*renderer);
        glFinish();
    }
    state.counters["draw calls"] = renderer->LastFrame().DrawCalls;
    state.counters["quads"] = renderer->LastFrame().Quads;
}
BENCHMARK(BM_HudMatchFrameDrawn)->Unit(benchmark::kMillisecond);

} // namespace
