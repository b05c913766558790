// The battle HUD itself in the middle of a match, driven as the director drives it each frame:
// the hand fed with energy that climbs (the number and bar change, the lamp flashes at each whole
// point), the clock's second changes once a second, six card faces animate (four hand cards, the
// Next card and the dragged card riding over the hand; the held one and the dragged one at 2.5
// times), the toast and the hint fade. Then the end screen of a three-lantern win, up and
// swinging, with the pool's 28 sparks all in flight (a burst refills it every frame), with the
// captain's still or with a clip playing. Cases: each frame on the CPU (the feed, Tick with its
// layout when due, the quads the panel emits), and drawn through the renderer into a 1080 by 1920
// offscreen surface with its draw calls counted; the unpacking of one new clip picture alone.
#include <memory>
#include <string>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/TextureCopy.h"
#include "engine/ui/DrawStream.h"
#include "sim/Cards.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TestClip.h"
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
    const Testing::OffscreenContext gl(ScreenW, ScreenH);
    if (!gl.renderer) return state.SkipWithError(("no OpenGL ES 3.0 context: " + gl.why).c_str());
    Engine::GlRenderer* const renderer = gl.renderer.get();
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

struct EndScreen {
    HudStage stage;
    explicit EndScreen(bool clip) : stage({.Width = ScreenW, .Height = ScreenH, .Clip = clip}) {
        stage.Show(HudStage::Moment::EndScreen);
    }
    void Frame() {
        Arena::Hud& hud = stage.Hud();
        Testing::HudInside::Burst(hud, {540, 1400}, 28, {1, 0.66f, 0.3f, 1}, 900);
        hud.Tick(1.0f / 60);
    }
    int Sparks() { return Testing::HudInside::Sparks(stage.Hud()).liveSparks; }
};

void EndFrameCpu(benchmark::State& state, bool clip) {
    EndScreen e(clip);
    if (clip && !e.stage.ClipWritten()) return state.SkipWithError(e.stage.ClipWritten().Error().c_str());
    Engine::Ui::DrawStream stream;
    for (int i = 0; i < 60; ++i) e.Frame();
    for (auto _ : state) {
        e.Frame();
        e.stage.Hud().Layout();
        e.stage.Hud().UiPanel().Emit(stream);
        benchmark::DoNotOptimize(stream.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(stream.Vertices.size() / 4);
    state.counters["sparks"] = e.Sparks();
}

void BM_HudEndFrameCpu(benchmark::State& state) {
    EndFrameCpu(state, false);
}
BENCHMARK(BM_HudEndFrameCpu)->Unit(benchmark::kMillisecond);

// With the clip at 10 pictures a second, one frame in six unpacks a new picture.
void BM_HudEndFrameWithClipCpu(benchmark::State& state) {
    EndFrameCpu(state, true);
}
BENCHMARK(BM_HudEndFrameWithClipCpu)->Unit(benchmark::kMillisecond);

void BM_HudEndFrameDrawn(benchmark::State& state) {
    const Testing::OffscreenContext gl(ScreenW, ScreenH);
    if (!gl.renderer) return state.SkipWithError(("no OpenGL ES 3.0 context: " + gl.why).c_str());
    Engine::GlRenderer* const renderer = gl.renderer.get();
    EndScreen e(false);
    auto frame = [&] {
        e.Frame();
        renderer->Begin(Engine::Affine2::Identity(), ScreenW, ScreenH, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        renderer->End();
        e.stage.Hud().Draw(*renderer);
    };
    for (int i = 0; i < 60; ++i) frame();
    for (auto _ : state) {
        frame();
        glFinish();
    }
    state.counters["draw calls"] = renderer->LastFrame().DrawCalls;
    state.counters["quads"] = renderer->LastFrame().Quads;
    state.counters["sparks"] = e.Sparks();
}
BENCHMARK(BM_HudEndFrameDrawn)->Unit(benchmark::kMillisecond);

// The main thread's work for one new clip picture: unpacking 1440 by 896 into 720 by 896.
void BM_HudCaptainUnpack(benchmark::State& state) {
    Engine::Texture packed(2 * Arena::Hud::ClipW, Arena::Hud::ClipH),
        out(Arena::Hud::ClipW, Arena::Hud::ClipH);
    for (int y = 0; y < packed.Height(); ++y)
        for (int x = 0; x < packed.Width(); ++x)
            packed.SetPixelBytes(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    const Engine::Material alphaPack(Engine::BlendKind::AlphaPack, "QuildorAlphaPack");
    for (auto _ : state) benchmark::DoNotOptimize(Engine::CopyTexture(packed, out, alphaPack));
}
BENCHMARK(BM_HudCaptainUnpack)->Unit(benchmark::kMillisecond);

} // namespace
