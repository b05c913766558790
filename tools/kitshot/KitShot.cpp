// kitshot DIR: the UI kit's widgets and every card face without and with fixture art, plain,
// dimmed, glowing and locked, at the callers' sizes and at moments of their animations, drawn
// offscreen and written as DIR/<name>.png for a person to look at.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/kitshot/KitStage.h"

// Queues the sheets as named closures over one KitStage, then builds, draws and saves them one at
// a time through a single hidden window and renderer. Building a sheet empties the stage's panel,
// so each must be saved before the next is built. Returns 2 for a wrong argument count, 1 when
// setup or any save fails, and 0 otherwise.
int main(int argc, char** argv) {
    using Quildor::Tools::KitStage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists leaves ec clear, so a rerun into the same DIR goes on.
    if (ec) {
        std::fprintf(stderr, "Quildor kitshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    auto window = Quildor::Engine::GlWindow::Open(
        {.Title = "kitshot", .Width = KitStage::Width, .Height = KitStage::Height, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor kitshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    // Needs the window's GL context; declared after the window, the renderer is also destroyed
    // before it.
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor kitshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    KitStage stage;
    std::vector<std::pair<std::string, std::function<void()>>> sheets;
    // Two arts by four modes give eight sheets, "faces-stills-plain" first. The closures run after
    // these loops end, so art and mode are captured by value.
    for (KitStage::Art art : {KitStage::Art::Stills, KitStage::Art::Fixtures})
        for (KitStage::Mode mode :
             {KitStage::Mode::Plain, KitStage::Mode::Dimmed, KitStage::Mode::Glowing, KitStage::Mode::Locked})
            sheets.emplace_back(std::string("faces-") + KitStage::Name(art) + "-" + KitStage::Name(mode),
                                [&stage, art, mode] { stage.Faces(art, mode); });
    sheets.emplace_back("faces-sizes", [&stage] { stage.Sizes(); });
    sheets.emplace_back("faces-motion", [&stage] { stage.Motion(); });
    // Last because Widgets changes the HUD's shared button art and leaves the fixture art lent.
    sheets.emplace_back("widgets", [&stage] { stage.Widgets(); });
    int failures = 0;
    for (const auto& [name, build] : sheets) {
        build();
        stage.Draw(*renderer);
        const auto path = dir / (name + ".png");
        if (const auto saved = renderer->SaveScreenshot(path, KitStage::Width, KitStage::Height); !saved) {
            std::fprintf(stderr, "Quildor kitshot: %s: %s\n", path.c_str(), saved.Error().c_str());
            // One failed save doesn't stop the remaining sheets; it only turns the exit code to 1.
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
