// homeshot DIR: the home screens offscreen at chosen moments (the Battle tab offline and online,
// the menu, the update sheet, a toast, the festival stall after 3 s, the moments of the chests,
// the loot reveal, the shop, the pass and the wardrobe, the Cards tab, the wallet overlay, the hero
// mid-hop and two captains), each without and with the fixture art, written as DIR/<name>.png for
// a person to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/homeshot/HomeStage.h"

int main(int argc, char** argv) {
    using Quildor::Tools::HomeStage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: homeshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor homeshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    auto window = Quildor::Engine::GlWindow::Open(
        {.Title = "homeshot", .Width = HomeStage::W, .Height = HomeStage::H, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor homeshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor homeshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    int failures = 0;
    for (const HomeStage::Shot& shot : HomeStage::Shots()) {
        HomeStage stage(shot);
        stage.Draw(*renderer);
        const auto path = dir / (shot.Name + ".png");
        if (const auto saved = renderer->SaveScreenshot(path, HomeStage::W, HomeStage::H); !saved) {
            std::fprintf(stderr, "Quildor homeshot: %s: %s\n", path.c_str(), saved.Error().c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
