// hudshot DIR: the battle HUD over the code-built board in the middle of a match (with the fixture
// art painted in place of authored art and without any), the title menu, the connecting menu, the
// match on a tall screen with a notch, the battle shout's stamp at its hit, "Lantern lit!" on its
// swinging cloth, the emote wheel open with both bubbles, and the end screen of a win at 4.5 s with
// the fixture art, without, and with a frame of a captain clip, drawn offscreen and written as
// DIR/<name>.png for a person to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "tools/hudshot/HudStage.h"

int main(int argc, char** argv) {
    using Quildor::Tools::HudStage;
    if (argc != 2) {
        std::fprintf(stderr, "usage: hudshot DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor hudshot: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const struct {
        const char* name;
        HudStage::Options options;
        HudStage::Moment moment;
    } shots[] = {
        {"midmatch", {}, HudStage::Moment::MidMatch},
        {"midmatch-no-art", {.Art = false}, HudStage::Moment::MidMatch},
        {"title-menu", {}, HudStage::Moment::TitleMenu},
        {"connecting-menu", {.Art = false}, HudStage::Moment::ConnectingMenu},
        // A tall phone: the notch 60 pixels deep at the top, the home bar 30 at the bottom.
        {"tall-notch",
         {.Width = 540, .Height = 1170, .Safe = Quildor::Engine::Rect{0, 30, 540, 1080}},
         HudStage::Moment::MidMatch},
        {"stamp-hit", {}, HudStage::Moment::StampHit},
        {"stamp-hit-no-art", {.Art = false}, HudStage::Moment::StampHit},
        {"cloth-swing", {}, HudStage::Moment::ClothSwing},
        {"cloth-swing-no-art", {.Art = false}, HudStage::Moment::ClothSwing},
        {"emote-wheel", {}, HudStage::Moment::EmoteWheel},
        {"end-screen", {}, HudStage::Moment::EndScreen},
        {"end-screen-no-art", {.Art = false}, HudStage::Moment::EndScreen},
        {"end-screen-clip", {.Clip = true}, HudStage::Moment::EndScreen},
    };
    int failures = 0;
    for (const auto& s : shots) {
        auto window = Quildor::Engine::GlWindow::Open(
            {.Title = "hudshot", .Width = s.options.Width, .Height = s.options.Height, .Hidden = true});
        if (!window) {
            std::fprintf(stderr, "Quildor hudshot: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
            return 1;
        }
        auto created = Quildor::Engine::GlRenderer::Create();
        if (!created) {
            std::fprintf(stderr, "Quildor hudshot: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
            return 1;
        }
        const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
        HudStage stage(s.options);
        if (!stage.ClipWritten()) {
            std::fprintf(stderr, "Quildor hudshot: %s: no clip: %s\n", s.name,
                         stage.ClipWritten().Error().c_str());
            ++failures;
            continue;
        }
        stage.Show(s.moment);
        stage.Draw(*renderer);
        const auto path = dir / (std::string(s.name) + ".png");
        if (const auto saved = renderer->SaveScreenshot(path, s.options.Width, s.options.Height); !saved) {
            std::fprintf(stderr, "Quildor hudshot: %s: %s\n", path.c_str(), saved.Error().c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
