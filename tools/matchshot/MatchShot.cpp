// matchshot DIR: plays a fixed-seed bot match on the arena offscreen (board, ambience, bodies and
// effects at a fixed frame time) and writes pictures at a few ticks for seat 0 and for seat 1
// (mirrored), and the first tower fall at a few moments, as DIR/<name>.png, for a person to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/matchshot/MatchStage.h"

namespace {

using Quildor::Tools::MatchStage;

constexpr int W = 540, H = 960;

bool Save(Quildor::Engine::GlRenderer& renderer, MatchStage& stage, const std::filesystem::path& path) {
    renderer.Render(stage.Scene(), stage.Camera());
    if (const auto saved = renderer.SaveScreenshot(path, W, H); !saved) {
        std::fprintf(stderr, "Quildor matchshot: %s: %s\n", path.c_str(), saved.Error().c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: matchshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor matchshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    auto window =
        Quildor::Engine::GlWindow::Open({.Title = "matchshot", .Width = W, .Height = H, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor matchshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor matchshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    int failures = 0;
    for (int seat : {0, 1}) {
        MatchStage stage(W, H, {.Seat = seat});
        for (int tick : {150, 700, 1500, 2600}) {
            stage.PlayTo(tick);
            const std::string name = "match-seat" + std::to_string(seat) + "-tick" + std::to_string(tick);
            failures += !Save(*renderer, stage, dir / (name + ".png"));
        }
    }
    // The first tower to fall, seen from seat 0, at moments of its fall: the shiver,
    // the sinking, the ground contact, the last of the tower over its wreck, the ruin, the smoke.
    MatchStage fall(W, H, {.Seat = 0});
    if (fall.PlayToTowerFall()) {
        int steps = 1;
        for (int at : {1, 4, 7, 10, 15, 30}) {
            while (steps < at) {
                fall.Step();
                ++steps;
            }
            char name[32];
            std::snprintf(name, sizeof name, "fall-%.2fs.png", static_cast<double>(at) * 0.05);
            failures += !Save(*renderer, fall, dir / name);
        }
    } else {
        std::fprintf(stderr, "Quildor matchshot: no tower fell\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
