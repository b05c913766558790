// Milliseconds per frame of the sprite renderer against SDL's own 2D renderer on its GL ES 2 driver
// with batching on, both drawing the same tinted, rotated sprites of 64 and 16 pixels into a 1080
// by 1920 offscreen surface, and a fill baseline: the same quads from one buffer built beforehand,
// drawn with one call, which is what the rasteriser (llvmpipe here) costs with no renderer work at
// all. Each frame turns every sprite, sorts the draw list (inside the frame on both sides: ours in
// the renderer, SDL's in the loop), draws the whole set and reads one pixel back so that the
// frame's drawing has really finished before the clock stops.
//
// The load of a shared machine drifts, so the cases run in random interleaving with repetitions
// (flags set below unless given on the command line) and the summary at the end divides each
// side's median by the fill baseline's median for the same sprites.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/GlPrograms.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/PngFile.h"
#include "engine/gfx/SpriteMesh.h"
#include "tests/support/OffscreenContext.h"

namespace {

using namespace Quildor::Engine;

constexpr int ScreenW = 1080, ScreenH = 1920, SpritePx = 64;

struct Placement {
    float x, y, angle, spin;
    Color tint;
};

std::vector<Placement> Placements(int n) {
    std::vector<Placement> out;
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < n; ++i) {
        Placement p{next() * ScreenW, next() * ScreenH, next() * 6.283f, next() * 4 - 2, {}};
        p.tint = {0.5f + 0.5f * next(), 0.5f + 0.5f * next(), 0.5f + 0.5f * next(), 0.6f + 0.4f * next()};
        out.push_back(p);
    }
    return out;
}

// With QUILDOR_RENDER_BENCH_SHOTS naming a folder, each case leaves a picture of its last frame
// there, so that the three sides can be seen to draw the same thing.
std::optional<std::filesystem::path> ShotPath(const char* side, const benchmark::State& state) {
    const char* folder = std::getenv("QUILDOR_RENDER_BENCH_SHOTS");
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder) / (std::string(side) + "-" + std::to_string(state.range(0)) + "-" +
                                            std::to_string(state.range(1)) + ".png");
}

// Nearer rows over farther ones, as in the arena.
int SortingOrder(const Placement& p) {
    return -static_cast<int>(p.y);
}

// A 64 by 64 soft-edged disc with a darker rim, the shape of a unit sprite's body.
std::vector<std::uint8_t> SpritePixels() {
    std::vector<std::uint8_t> px(SpritePx * SpritePx * 4);
    for (int y = 0; y < SpritePx; ++y)
        for (int x = 0; x < SpritePx; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - 32) / 32,
                  dy = (static_cast<float>(y) + 0.5f - 32) / 32;
            float d = std::sqrt(dx * dx + dy * dy);
            auto* p = &px[static_cast<size_t>(y * SpritePx + x) * 4];
            p[0] = static_cast<std::uint8_t>(255 - 100 * d > 0 ? 255 - 100 * d : 0);
            p[1] = static_cast<std::uint8_t>(200 * (1 - d * 0.5f));
            p[2] = 180;
            p[3] = d < 0.9f ? 255 : (d < 1 ? static_cast<std::uint8_t>((1 - d) * 2550) : 0);
        }
    return px;
}

using OurRenderer = Quildor::Testing::OffscreenContext;

// The window and renderer of ours; the fill baseline draws on the same context.
OurRenderer& Ours() {
    static OurRenderer r(ScreenW, ScreenH);
    return r;
}

Camera ScreenCamera() {
    Camera camera;
    camera.SetViewport(ScreenW, ScreenH);
    camera.HalfHeight = ScreenH / 2.0f;
    camera.Position = {ScreenW / 2.0f, ScreenH / 2.0f, -10};
    return camera;
}

// The sprites as scene objects, one sprite renderer each, at their starting angles.
struct SpriteScene {
    Scene scene;
    std::vector<SceneObject*> objects;

    SpriteScene(const std::vector<Placement>& places, float drawn) {
        auto texture = std::make_shared<Texture>(SpritePx, SpritePx);
        texture->MutableBytes() = SpritePixels();
        texture->MarkChanged();
        SpritePtr sprite = Sprite::Whole(texture, {0.5f, 0.5f}, 1);
        for (const auto& p : places) {
            auto& o = scene.Create("unit");
            o.SetLocalPosition({p.x, p.y, 0});
            o.SetLocalScale({drawn / SpritePx, drawn / SpritePx, 1});
            o.SetLocalRotation(p.angle);
            auto& r = o.AddSpriteRenderer();
            r.SetSprite(sprite);
            r.Tint = p.tint;
            r.SortingOrder = SortingOrder(p);
            objects.push_back(&o);
        }
    }
};

void BM_QuildorRenderer(benchmark::State& state) {
    OurRenderer& ours = Ours();
    if (!ours.renderer) {
        state.SkipWithError(("no GL ES 3.0 context: " + ours.why).c_str());
        return;
    }
    ours.window->MakeCurrent();
    const Camera camera = ScreenCamera();
    const auto places = Placements(static_cast<int>(state.range(0)));
    SpriteScene sprites(places, static_cast<float>(state.range(1)));
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < sprites.objects.size(); ++i)
            sprites.objects[i]->SetLocalRotation(places[i].angle + places[i].spin * t);
        ours.renderer->Render(sprites.scene, camera);
        benchmark::DoNotOptimize(ours.renderer->ReadPixels(ScreenW / 2, ScreenH / 2, 1, 1));
    }
    state.counters["draw_calls"] = ours.renderer->LastFrame().DrawCalls;
    state.SetLabel("ours, GL ES 3.0 batched");
    if (auto shot = ShotPath("ours", state)) (void)ours.renderer->SaveScreenshot(*shot, ScreenW, ScreenH);
}

// The same quads as our renderer's first frame, in the same order, built once into a static
// buffer and drawn with one call of the same shader, texture and blending: the frame's fill and
// nothing else.
void BM_FillBaseline(benchmark::State& state) {
    OurRenderer& ours = Ours();
    if (!ours.renderer) {
        state.SkipWithError(("no GL ES 3.0 context: " + ours.why).c_str());
        return;
    }
    ours.window->MakeCurrent();
    const Camera camera = ScreenCamera();
    const auto places = Placements(static_cast<int>(state.range(0)));
    SpriteScene sprites(places, static_cast<float>(state.range(1)));
    DrawList list;
    list.Collect(sprites.scene);
    std::vector<SpriteVertex> vertices;
    for (const DrawItem& item : list.Items()) SpriteMesh::Append(*item.renderer, item.world, vertices);
    const size_t quads = vertices.size() / 4;
    if (quads * 4 > 65536) {
        state.SkipWithError("more quads than 16-bit indices reach");
        return;
    }
    const std::vector<std::uint16_t> indices = SpriteMesh::QuadIndices(quads);

    GlPrograms programs;
    if (Result<> built = programs.Build(); !built) {
        state.SkipWithError(built.Error().c_str());
        return;
    }
    const GlPrograms::Program& program = programs.For(BlendKind::Alpha);
    GLuint vao = 0, vbo = 0, ibo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    GlPrograms::SpriteVertexLayout();
    glBindVertexArray(0);
    const std::vector<std::uint8_t> pixels = SpritePixels();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpritePx, SpritePx, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const Affine2 projection = camera.ViewProjection();
    const Color clear = camera.Background;
    std::uint8_t pixel[4];
    for (auto _ : state) {
        glViewport(0, 0, ScreenW, ScreenH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program.id);
        glUniform3f(program.row0, projection.a, projection.c, projection.tx);
        glUniform3f(program.row1, projection.b, projection.d, projection.ty);
        glUniform1i(program.texture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindVertexArray(0);
        glReadPixels(ScreenW / 2, ScreenH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    if (auto shot = ShotPath("fill", state)) (void)ours.renderer->SaveScreenshot(*shot, ScreenW, ScreenH);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    state.counters["draw_calls"] = 1;
    state.SetLabel("fill only, one prebuilt buffer");
}

// SDL's renderer on its GL ES 2 driver, asked for by name, with its batching of draws turned on
// (asking for a driver by name turns batching off unless it is asked for too). The window's
// framebuffer is made like ours: 8-bit colour without alpha.
struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::string name;
    bool batching = false;
    SdlRenderer() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        window = SDL_CreateWindow("sdl", 0, 0, ScreenW, ScreenH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window) return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        name = info.name;
        batching = SDL_GetHintBoolean(SDL_HINT_RENDER_BATCHING, SDL_FALSE) == SDL_TRUE;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, SpritePx,
                                    SpritePx);
        auto px = SpritePixels();
        // SDL's rows run top-down; the picture is symmetric, so the order does not matter here.
        SDL_UpdateTexture(texture, nullptr, px.data(), SpritePx * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
};

SdlRenderer& Sdl() {
    static SdlRenderer r;
    return r;
}

void BM_SdlRenderer(benchmark::State& state) {
    SdlRenderer& sdl = Sdl();
    if (!sdl.texture) {
        state.SkipWithError((std::string("no SDL renderer: ") + SDL_GetError()).c_str());
        return;
    }
    if (sdl.name != "opengles2" || !sdl.batching) {
        state.SkipWithError(
            ("SDL gave renderer " + sdl.name + (sdl.batching ? "" : " without batching")).c_str());
        return;
    }
    const auto places = Placements(static_cast<int>(state.range(0)));
    const float drawn = static_cast<float>(state.range(1));
    std::vector<int> order(places.size());
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        // The draw list sorted as our renderer sorts its own every frame: by sorting order, then
        // by creation.
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int oa = SortingOrder(places[static_cast<size_t>(a)]);
            const int ob = SortingOrder(places[static_cast<size_t>(b)]);
            return oa != ob ? oa < ob : a < b;
        });
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (const int i : order) {
            const Placement& p = places[static_cast<size_t>(i)];
            SDL_SetTextureColorMod(sdl.texture, ToByte(p.tint.r), ToByte(p.tint.g), ToByte(p.tint.b));
            SDL_SetTextureAlphaMod(sdl.texture, ToByte(p.tint.a));
            // SDL's y runs down and its angles clockwise: the same placement mirrored, same work.
            SDL_FRect dst{p.x - drawn / 2, ScreenH - p.y - drawn / 2, drawn, drawn};
            double degrees = -(p.angle + p.spin * t) * 57.29578;
            SDL_RenderCopyExF(sdl.renderer, sdl.texture, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
        }
        std::uint8_t pixel[4];
        SDL_Rect one{ScreenW / 2, ScreenH / 2, 1, 1};
        SDL_RenderReadPixels(sdl.renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetLabel("SDL_Renderer " + sdl.name + ", batched");
    if (auto shot = ShotPath("sdl", state)) {
        std::vector<std::uint8_t> rows(static_cast<size_t>(ScreenW) * ScreenH * 4);
        if (SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rows.data(), ScreenW * 4) ==
            0) {
            // SDL's rows come top-down; the file writer takes them bottom-up.
            std::vector<std::uint8_t> flipped(rows.size());
            const size_t stride = static_cast<size_t>(ScreenW) * 4;
            for (size_t y = 0; y < static_cast<size_t>(ScreenH); ++y)
                std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                            flipped.begin() + static_cast<std::ptrdiff_t>((ScreenH - 1 - y) * stride));
            (void)PngFile::Write(*shot, ScreenW, ScreenH, flipped);
        }
    }
}

// Arguments: sprite count, drawn size in pixels. The 64-pixel runs are the measure; the 16-pixel
// runs show the case where filling pixels no longer hides the cost of submitting the sprites.
void Cases(benchmark::internal::Benchmark* b) {
    for (int size : {64, 16})
        for (int n : {500, 2000, 10000}) b->Args({n, size});
    b->ArgNames({"sprites", "px"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_QuildorRenderer)->Apply(Cases);
BENCHMARK(BM_SdlRenderer)->Apply(Cases);
BENCHMARK(BM_FillBaseline)->Apply(Cases);

// The console report, then each side's median frame as a multiple of the fill baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // A lone run stands for its median until the repetitions' median comes.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::pair<std::string, std::string> key{run.run_name.function_name, run.run_name.args};
            if (median || (run.run_type == Run::RT_Iteration && !medians.contains(key)))
                medians[key] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedian frame as a multiple of the fill baseline (1.0 = nothing but filling):\n");
        std::printf("%-22s %12s %12s %12s\n", "case", "fill ms", "ours", "SDL");
        for (const auto& entry : medians) {
            const std::string& side = entry.first.first;
            const std::string& args = entry.first.second;
            const double fill = entry.second;
            if (side != "BM_FillBaseline" || fill <= 0) continue;
            const auto ratio = [&](const char* other) {
                const auto it = medians.find({other, args});
                return it == medians.end() ? 0.0 : it->second / fill;
            };
            std::printf("%-22s %12.2f %12.2f %12.2f\n", args.c_str(), fill, ratio("BM_QuildorRenderer"),
                        ratio("BM_SdlRenderer"));
        }
    }

private:
    std::map<std::pair<std::string, std::string>, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // Defaults for a shared, loaded machine; flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repeat[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    args.insert(args.begin() + 1, {interleave, repeat, aggregates, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
