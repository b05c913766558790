// Milliseconds per frame of the sprite renderer against SDL's own 2D renderer, both drawing the
// same tinted, rotated 64-pixel sprites (and, for contrast, 16-pixel ones) into a 1080 by 1920
// offscreen surface on this machine. Each frame turns every sprite, draws the whole set and reads
// one pixel back so that the frame's drawing has really finished before the clock stops.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"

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

struct OurRenderer {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
    OurRenderer() {
        auto opened = GlWindow::Open({.Title = "bench", .Width = ScreenW, .Height = ScreenH, .Hidden = true});
        if (!opened) {
            error = opened.Error();
            return;
        }
        window = std::move(opened).Value();
        auto created = GlRenderer::Create();
        if (!created) {
            error = created.Error();
            return;
        }
        renderer = std::move(created).Value();
    }
};

OurRenderer& Ours() {
    static OurRenderer r;
    return r;
}

void BM_QuildorRenderer(benchmark::State& state) {
    OurRenderer& ours = Ours();
    if (!ours.renderer) {
        state.SkipWithError(("no GL ES 3.0 context: " + ours.error).c_str());
        return;
    }
    ours.window->MakeCurrent();
    auto texture = std::make_shared<Texture>(SpritePx, SpritePx);
    texture->MutableBytes() = SpritePixels();
    texture->MarkChanged();
    SpritePtr sprite = Sprite::Whole(texture, {0.5f, 0.5f}, 1);
    Scene scene;
    Camera camera;
    camera.SetViewport(ScreenW, ScreenH);
    camera.HalfHeight = ScreenH / 2.0f;
    camera.Position = {ScreenW / 2.0f, ScreenH / 2.0f, -10};
    auto places = Placements(static_cast<int>(state.range(0)));
    const float drawn = static_cast<float>(state.range(1));
    std::vector<SceneObject*> objects;
    for (const auto& p : places) {
        auto& o = scene.Create("unit");
        o.SetLocalPosition({p.x, p.y, 0});
        o.SetLocalScale({drawn / SpritePx, drawn / SpritePx, 1});
        auto& r = o.AddSpriteRenderer();
        r.SetSprite(sprite);
        r.Tint = p.tint;
        r.SortingOrder = -static_cast<int>(p.y); // nearer rows over farther ones, as in the arena
        objects.push_back(&o);
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->SetLocalRotation(places[i].angle + places[i].spin * t);
        ours.renderer->Render(scene, camera);
        benchmark::DoNotOptimize(ours.renderer->ReadPixels(ScreenW / 2, ScreenH / 2, 1, 1));
    }
    state.counters["draw_calls"] = ours.renderer->LastFrame().DrawCalls;
    state.SetLabel("GL ES 3.0 batched");
}

struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::string name;
    SdlRenderer() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("sdl", 0, 0, ScreenW, ScreenH, SDL_WINDOW_HIDDEN);
        if (!window) return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        name = info.name;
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
    auto places = Placements(static_cast<int>(state.range(0)));
    const float drawn = static_cast<float>(state.range(1));
    // The same drawing order as the sorted scene: farther rows first.
    std::stable_sort(places.begin(), places.end(), [](const Placement& a, const Placement& b) {
        return -static_cast<int>(a.y) < -static_cast<int>(b.y);
    });
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (const auto& p : places) {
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
    state.SetLabel("SDL_Renderer " + sdl.name);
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

} // namespace
