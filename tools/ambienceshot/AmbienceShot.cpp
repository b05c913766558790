// ambienceshot DIR: renders the ambience over the code-built board offscreen for seat 0 and for
// seat 1 (mirrored), and for seat 0 with a guard tower already down, and writes each as
// DIR/<name>.png for a person to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/ambienceshot/AmbienceStage.h"

// Exits with 2 for wrong arguments, 1 when set-up or saving a picture fails, and 0 when all are
// written.
int main(int argc, char** argv) {
    using Quildor::Tools::AmbienceStage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: ambienceshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor ambienceshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    constexpr int W = 540, H = 960;
    // The window comes before the renderer and, as an earlier local, is destroyed after it.
    auto window =
        Quildor::Engine::GlWindow::Open({.Title = "ambienceshot", .Width = W, .Height = H, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor ambienceshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor ambienceshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    // A shot's Time sets how many frames run first: the default 2 gives 60 ticks, the 7 of the
    // last shot gives 210.
    const struct {
        const char* name;
        AmbienceStage::Shot shot;
    } shots[] = {
        {"ambience-seat0", {.Seat = 0}},
        {"ambience-seat1", {.Seat = 1}},
        {"ambience-seat0-fallen", {.Seat = 0, .Fallen = true}},
        {"ambience-seat0-later", {.Seat = 0, .Time = 7}},
    };
    int failures = 0;
    for (const auto& s : shots) {
        // Each stage changes process-wide state (the mirroring flag and the lantern glow colours)
        // and puts it back when destroyed, so only one may live at a time; the seat 1 shot would
        // otherwise leave the next one mirrored.
        AmbienceStage stage(W, H, s.shot);
        renderer->Render(stage.Scene(), stage.Camera());
        const auto path = dir / (std::string(s.name) + ".png");
        // A failed save is counted and the loop goes on, so the other pictures still get written.
        if (const auto saved = renderer->SaveScreenshot(path, W, H); !saved) {
            std::fprintf(stderr, "Quildor ambienceshot: %s: %s\n", path.c_str(), saved.Error().c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
