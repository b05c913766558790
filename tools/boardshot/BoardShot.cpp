// boardshot DIR: renders the code-built board offscreen with the placement overlay for seat 0
// and for seat 1 (mirrored), with and without an open pocket, and writes each as DIR/<name>.png
// for a person to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/boardshot/BoardStage.h"

int main(int argc, char** argv) {
    using Quildor::Tools::BoardStage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: boardshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // With an error code the call reports failure here instead of throwing, and a folder that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor boardshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    constexpr int W = 540, H = 960;
    // Kept in a local until main returns: the renderer below is created after it and destroyed
    // before it.
    auto window =
        Quildor::Engine::GlWindow::Open({.Title = "boardshot", .Width = W, .Height = H, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor boardshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor boardshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    // A pocket is opened by clearing the other seat's guard tower id for that lane, so the left
    // pocket of seat 1 clears the first id of player 0. The first shot leaves the overlay out.
    const struct {
        const char* name;
        BoardStage::Shot shot;
    } shots[] = {
        {"board", {.Seat = 0, .Overlay = false}},
        {"seat0", {.Seat = 0}},
        {"seat0-left-pocket", {.Seat = 0, .LeftOpen = true}},
        {"seat0-both-pockets", {.Seat = 0, .LeftOpen = true, .RightOpen = true}},
        {"seat1", {.Seat = 1}},
        {"seat1-left-pocket", {.Seat = 1, .LeftOpen = true}},
    };
    int failures = 0;
    for (const auto& s : shots) {
        // The stage sets the global mirroring flag from its seat before building the board and
        // clears it when destroyed. Keep one stage per pass: a second one alive at the same time
        // would share the flag.
        BoardStage stage(W, H, s.shot);
        // The stage has already run its ticks in its constructor, so the cursor is set last and no
        // tick follows before the picture.
        stage.Board().Cursor({4, 10}, true);
        renderer->Render(stage.Scene(), stage.Camera());
        const auto path = dir / (std::string(s.name) + ".png");
        if (const auto saved = renderer->SaveScreenshot(path, W, H); !saved) {
            std::fprintf(stderr, "Quildor boardshot: %s: %s\n", path.c_str(), saved.Error().c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
