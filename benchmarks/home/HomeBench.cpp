// The home screens' costs. A frame on the festival stall with its pool full (48 live motes, the
// embers and sparkles that find no room dropped), both lanterns, the glows and two swinging tags:
// Home::Tick with the panel's update and layout and its quads on the CPU, and the same drawn
// through the renderer into a 1080 by 1920 offscreen surface. And a full redraw of the Battle tab
// (the header, tab bar, dock and background restyled, the content built again with its festival
// signs), alone and with the layout and quads of the frame that follows it.
#include <memory>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "benchmarks/home/HomeBenchRig.h"
#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/ui/DrawStream.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace {

using namespace Quildor;
using Access = Testing::HomeTestAccess;
using Testing::HomeBench::Dt;

// The stall with 48 long-lived motes in its pool, a second into its animation.
void FillStall(Testing::HomeRig& rig) {
    Arena::Home& home = rig.Home();
    Engine::Ui::Element& stall =
        Access::BuildStall(home, "Shop", {{{300, 600, 200, 1}}, {{780, 600, 200, 0}}});
    Access::LabelPtr top, bottom;
    Access::Tag(home, stall, 314, 855, 240, -4, top, bottom)->SetHidden(false);
    top->SetText("Tap to unlock");
    bottom->SetText("5 min");
    Access::Tag(home, stall, 766, 855, 240, 4, top, bottom);
    top->SetText("Open!");
    // Halfway through very long lives, so that each shows at nearly full opacity all along, spread
    // over the stall and swaying in place.
    for (int i = 0; i < 48; ++i) Access::SpawnMote(home, Access::MoteLayer(home), Access::Motes(home), 1e6f);
    for (std::size_t i = 0; i < Access::Motes(home).size(); ++i) {
        Access::Mote& m = Access::Motes(home)[i];
        m.life = m.max / 2;
        m.vel = {0, 0};
        m.pos = {120 + 840 * static_cast<float>(i % 8) / 7, 500 + 900 * static_cast<float>(i / 8) / 5};
    }
    rig.Frames(1);
}

void BM_StallFrameCpu(benchmark::State& state) {
    auto rig = Testing::HomeBench::ArtRig();
    FillStall(*rig);
    Engine::Ui::DrawStream stream;
    for (auto _ : state) {
        rig->Frame(Dt);
        rig->Panel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    int shown = 0;
    for (const auto& m : Access::Motes(rig->Home())) shown += m.life > 0 && m.el->Style().Opacity > 0.9f;
    state.counters["motes"] = shown;
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
}
BENCHMARK(BM_StallFrameCpu)->Unit(benchmark::kMicrosecond);

void BM_StallFrameDrawn(benchmark::State& state) {
    auto window = Engine::GlWindow::Open({.Title = "bench", .Width = 1080, .Height = 1920, .Hidden = true});
    if (!window) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + window.Error()).c_str());
        return;
    }
    auto renderer = Engine::GlRenderer::Create();
    if (!renderer) {
        state.SkipWithError(("no renderer: " + renderer.Error()).c_str());
        return;
    }
    auto rig = Testing::HomeBench::ArtRig();
    FillStall(*rig);
    for (auto _ : state) {
        rig->Frame(Dt);
        rig->Panel().Draw(*renderer.Value());
        glFinish();
    }
}
BENCHMARK(BM_StallFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_BattleRedraw(benchmark::State& state) {
    auto rig = Testing::HomeBench::ArtRig();
    rig->Frames(0.5f);
    for (auto _ : state) Access::Redraw(rig->Home());
}
BENCHMARK(BM_BattleRedraw)->Unit(benchmark::kMicrosecond);

void BM_BattleRedrawAndFrame(benchmark::State& state) {
    auto rig = Testing::HomeBench::ArtRig();
    rig->Frames(0.5f);
    Testing::HomeBench::RedrawAndFrame(state, *rig);
}
BENCHMARK(BM_BattleRedrawAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace
