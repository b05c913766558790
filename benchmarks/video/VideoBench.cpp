// The video player's costs per new picture on this machine, for clips of fine detail made at
// start-up: the worker's share (decode one picture and convert it to RGBA at the target's size)
// and the main thread's share (the update that puts a due picture into the target; for the end
// screen's packed clip also the unpack into the shown picture), and the renderer's upload of the
// new pixels at the next draw.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/TextureCopy.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClip.h"

namespace {

using namespace Quildor::Engine;
constexpr int Frames = 24, Fps = 30;

// The clips, each written once into a temporary folder that goes with the program.
struct Clips {
    Quildor::Testing::TempFolder folder{"quildor-video-bench"};
    std::map<std::string, bool> made;
    // The file name of a clip w by h.
    Result<std::string> Clip(int w, int h) {
        std::string name = "clip-" + std::to_string(w) + "x" + std::to_string(h) + ".mp4";
        if (made.count(name)) return name;
        Quildor::Testing::TestClip clip{
            .Width = w, .Height = h, .Frames = Frames, .FramesPerSecond = Fps, .Detailed = true};
        if (auto written = Quildor::Testing::WriteTestClip(folder.Path() / name, clip); !written)
            return Failure{written.Error()};
        made[name] = true;
        return name;
    }
};

Clips& TheClips() {
    static Clips clips;
    return clips;
}

// Decoding and converting one picture, as the worker does (the rewind at the clip's end is left
// out of the timing).
void BM_WorkerDecodePerFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
    auto name = TheClips().Clip(w, h);
    if (!name) return state.SkipWithError(name.Error().c_str());
    auto opened = VideoDecoder::Open(TheClips().folder.Path() / name.Value(), tw, th);
    if (!opened) return state.SkipWithError(opened.Error().c_str());
    std::unique_ptr<VideoDecoder> decoder = std::move(opened).Value();
    std::vector<std::uint8_t> pixels;
    VideoDecoder::Picture picture;
    for (auto _ : state) {
        auto step = decoder->Next(pixels, picture);
        if (!step) return state.SkipWithError(step.Error().c_str());
        if (step.Value() == VideoDecoder::Step::End) {
            state.PauseTiming();
            (void)decoder->Rewind();
            (void)decoder->Next(pixels, picture);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " into " + std::to_string(tw) + "x" +
                   std::to_string(th));
}

// The main thread's update that shows one new picture (waiting for the worker is left out of the
// timing). With unpack set, the packed picture is then copied through the alpha-pack material
// into a picture half as wide, as the end screen does for each new picture.
void MainThreadShare(benchmark::State& state, bool unpack) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto name = TheClips().Clip(w, h);
    if (!name) return state.SkipWithError(name.Error().c_str());
    std::string error;
    VideoPlayer player(TheClips().folder.Path());
    auto target = std::make_shared<Texture>(w, h);
    Texture out(w / 2, h);
    const Material alphaPack(BlendKind::AlphaPack, "QuildorAlphaPack");
    player.SetTarget(target);
    player.SetSource(name.Value());
    player.OnError = [&](const std::string& m) { error = m; };
    player.Play();
    while (player.Frame() < 0 && error.empty()) {
        player.Update(0.5 / Fps); // half a picture ahead, so each later update makes one due
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        while (player.QueuedFrames() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        state.ResumeTiming();
        player.Update(1.0 / Fps);
        if (unpack) CopyTexture(*target, out, alphaPack);
        benchmark::DoNotOptimize(target->Bytes().data());
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (unpack ? " and unpack" : ""));
}

void BM_MainThreadShowFrame(benchmark::State& state) {
    MainThreadShare(state, false);
}
void BM_MainThreadShowAndUnpackFrame(benchmark::State& state) {
    MainThreadShare(state, true);
}

// The unpack alone, its source already in the cache (against the case above, where the picture
// was just written by the worker on another core).
void BM_AlphaPackUnpack(benchmark::State& state) {
    Texture packed(1440, 896), out(720, 896);
    for (size_t i = 0; i < packed.MutableBytes().size(); ++i)
        packed.MutableBytes()[i] = static_cast<std::uint8_t>(i * 7);
    const Material alphaPack(BlendKind::AlphaPack, "QuildorAlphaPack");
    for (auto _ : state) {
        CopyTexture(packed, out, alphaPack);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
}

// The renderer's share at the next draw: uploading the new pixels of a w by h texture (drawn as
// one sprite into a small framebuffer, one pixel read back so that the upload has finished).
void BM_UploadNewFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    static Result<std::unique_ptr<GlWindow>> window =
        GlWindow::Open({.Title = "bench", .Width = 64, .Height = 64, .Hidden = true});
    static Result<std::unique_ptr<GlRenderer>> renderer =
        window ? GlRenderer::Create() : Result<std::unique_ptr<GlRenderer>>(Failure{window.Error()});
    if (!renderer) return state.SkipWithError(("no GL ES 3.0 context: " + renderer.Error()).c_str());
    auto texture = std::make_shared<Texture>(w, h);
    Scene scene;
    auto& o = scene.Create("video");
    o.AddSpriteRenderer().SetSprite(Sprite::Whole(texture, {0, 0}, static_cast<float>(w) / 64));
    Camera camera;
    camera.SetViewport(64, 64);
    camera.HalfHeight = 32;
    camera.Position = {32, 32, -10};
    for (auto _ : state) {
        texture->MarkChanged();
        renderer.Value()->Render(scene, camera);
        benchmark::DoNotOptimize(renderer.Value()->ReadPixels(0, 0, 1, 1));
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

} // namespace

// The home loop's sizes (a 720 by 1280 clip, and the 1080 by 1920 target it fills) and the end
// screen's packed clip, 1440 by 896 into a 720 by 896 picture.
BENCHMARK(BM_WorkerDecodePerFrame)
    ->Args({720, 1280, 720, 1280})
    ->Args({720, 1280, 1080, 1920})
    ->Args({1080, 1920, 1080, 1920})
    ->Args({1440, 896, 1440, 896})
    ->Unit(benchmark::kMillisecond);
// A fixed count of pictures: the time spent waiting for the worker is not counted, so the
// library's own stopping rule would wait for thousands of them.
BENCHMARK(BM_MainThreadShowFrame)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadShowAndUnpackFrame)->Args({1440, 896})->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaPackUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadNewFrame)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({720, 896})
    ->Unit(benchmark::kMillisecond);
