// fxgallery DIR: every effect recipe drawn offscreen at 0.05, 0.15, 0.3 and 0.6 s after its call,
// four panels side by side in one picture, once with the stand-in effect registry (DIR/<name>.png)
// and once with none (DIR/<name>-bare.png), for a person to look at. A small grey square marks
// the effect's point on the ground.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/GlWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "tools/fxgallery/FxStage.h"

namespace {

using Quildor::Arena::Fx;
using Quildor::Arena::View;
using Quildor::Engine::Vec3;
using Quildor::Tools::FxStage;

// Panels sizes Times and the picture, which comes out 960 by 240 pixels, but the constants 1.5 and
// 2 in Decorate hold for four panels only.
constexpr int PanelPx = 240, Panels = 4;
constexpr float Times[Panels] = {0.05f, 0.15f, 0.3f, 0.6f};
// Seconds per simulated step, so the four times take 6, 18, 36 and 72 steps.
constexpr float Dt = 1.0f / 120;

// Entries are filled by position, so the order of the fields matters. One recipe is replayed for
// each panel and again without the registry, so start runs eight times and must reset whatever
// state it keeps.
struct Recipe {
    std::string name;
    float span = 4;    // world units across a panel
    // Panels are square, so with span 4 the view reaches 2 units above and below its centre, and a
    // lift of 0.6 puts the point 0.6 under that centre.
    float lift = 0.6f; // the view's centre above the effect's point
    // Called once at time 0 with the effect's point on the ground.
    std::function<void(Fx&, Vec3)> start;
    // Called before every frame, for effects that run while something moves.
    std::function<void(Fx&, Vec3, float)> each = nullptr;
};

std::vector<Recipe> Recipes() {
    std::vector<Recipe> out;
    // The returned lambda holds copies of card, radius and big, because it runs long after this
    // call and the caller's loop variable are gone. The blow starts 1.1 to the left and 0.7 down
    // in tile coordinates.
    auto hit = [](std::string card, float radius, bool big = false) {
        return [=](Fx& fx, Vec3 at) {
            fx.Hit(card, {at.x - 1.1f, at.y - 0.7f, 0.3f}, Fx::Up(at, 0.4f), radius, big);
        };
    };
    std::vector<std::string> cards;
    // Ids come from the card table, so a card added there gets its pictures without a change here.
    for (const auto& c : Quildor::Sim::Cards::All()) cards.push_back(c.Id);
    cards.push_back("tower");
    for (const auto& id : cards) out.push_back({"hit-" + id, 4, 0.6f, hit(id, 1.2f)});
    out.push_back({"hit-bakeneko-heavy", 4, 0.6f, hit("bakeneko", 1.2f, true)});
    // Edge case: a hit with no radius.
    out.push_back({"hit-oni-radius0", 4, 0.6f, hit("oni", 0)});
    // Edge case: both points are equal, so no direction can be taken from one to the other.
    out.push_back({"hit-tengu-same-spot", 4, 0.6f, [](Fx& fx, Vec3 at) { fx.Hit("tengu", at, at, 0); }});
    for (std::string id : {"kitsune", "kappa", "yuki-onna", "tsutsu", "tower", "oni"})
        out.push_back(
            {"impact-" + id, 4, 0.5f, [=](Fx& fx, Vec3 at) { fx.Impact(id, Fx::Up(at, 0.4f), 1); }});
    out.push_back({"impact-yuki-onna-heavy", 4, 0.5f,
                   [](Fx& fx, Vec3 at) { fx.Impact("yuki-onna", Fx::Up(at, 0.4f), 1, true); }});
    for (std::string id : {"hanabi", "kaze", "hitodama", "uchiage"})
        out.push_back({"spell-" + id, 7, 1.2f, [=](Fx& fx, Vec3 at) { fx.Spell(id, at, 2.5f); }});
    out.push_back({"land", 5, 0.5f, [](Fx& fx, Vec3 at) { fx.Land(at, View::Own, 1.2f); }});
    out.push_back({"uchiage-marker", 6, 1.8f, [](Fx& fx, Vec3 at) { fx.UchiageMarker(at, 2, 0.6f); }});
    out.push_back({"spawn-puff", 3, 0.2f, [](Fx& fx, Vec3 at) { fx.SpawnPuff(at, 1); }});
    out.push_back({"death", 5, 1.5f, [](Fx& fx, Vec3 at) {
                       fx.Death(Fx::Up(at, 0.3f), {at.x + 1.5f, at.y + 3, 0});
                   }});
    out.push_back({"dust", 3, 0.3f, [](Fx& fx, Vec3 at) { fx.Dust(at, 1); }});
    out.push_back({"splash", 3, 0.5f, [](Fx& fx, Vec3 at) { fx.Splash(at); }});
    out.push_back({"muzzle", 2, 0.6f, [](Fx& fx, Vec3 at) { fx.Muzzle(Fx::Up(at, 1)); }});
    out.push_back({"awake", 5, 2, [](Fx& fx, Vec3 at) { fx.Awake(at); }});
    out.push_back({"towerfall-hall", 12, 2.5f, [](Fx& fx, Vec3 at) { fx.TowerFall(at, true, 3.6f, 0.25f); }});
    out.push_back({"towerfall-guard", 10, 2, [](Fx& fx, Vec3 at) { fx.TowerFall(at, false, 2.6f, 0.25f); }});
    // Trails behind a mover that crosses the panel from left to right at 5 tiles a second.
    for (std::string kind : {"shell", "tsutsu", "hitodama", "kitsune", "kappa", "yuki-onna"}) {
        // std::function copies its lambda, so start and each share these values through pointers;
        // plain captured floats would be separate copies. One pair serves all panels only because
        // main finishes one panel before it starts the next.
        auto timer = std::make_shared<float>(0.0f);
        auto clock = std::make_shared<float>(0.0f);
        out.push_back({"trail-" + kind, 4, 1.0f,
                       [=](Fx&, Vec3) {
                           *timer = 0;
                           *clock = 0;
                       },
                       [=](Fx& fx, Vec3 at, float dt) {
                           *clock += dt;
                           // The clock has already advanced, so the mover's offset is -1.35 tiles
                           // at 0.05 s and 1.4 at 0.6 s.
                           fx.Trail(kind, {at.x - 1.6f + *clock * 5, at.y, 1}, *timer, dt);
                       }});
    }
    return out;
}

// A thin dark line between panels and a grey mark on each panel's point.
void Decorate(FxStage& stage, Quildor::Arena::ArtKit& kit, float span) {
    for (int i = 0; i < stage.Panels(); ++i) {
        auto& mark = stage.Scene().Create("mark");
        const Vec3 w = View::World(stage.At());
        // Marks sit at the scene's root, not under the panel parents, so this repeats FxStage's
        // panel offset: with span 4 the marks land at -6, -2, 2 and 6 from the focus.
        mark.SetLocalPosition({w.x + (static_cast<float>(i) - 1.5f) * span, w.y, 0});
        // Sizes follow span, so marks and lines keep the same pixel size in every picture,
        // whatever its zoom.
        mark.SetLocalScale({span / 60, span / 60, 1});
        auto& r = mark.AddSpriteRenderer();
        r.SetSprite(kit.Square);
        r.Tint = {0.45f, 0.45f, 0.45f, 1};
        r.SortingOrder = View::GroundOrder;
        // The first panel's left edge is the picture's border; the other three give lines at -4, 0
        // and 4 for span 4.
        if (i == 0) continue;
        auto& line = stage.Scene().Create("edge");
        line.SetLocalPosition({w.x + (static_cast<float>(i) - 2) * span, w.y, 0});
        // Four spans tall, though the view shows one, so the line still fills the height when lift
        // moves the camera up.
        line.SetLocalScale({span / 120, span * 4, 1});
        auto& e = line.AddSpriteRenderer();
        e.SetSprite(kit.Square);
        e.Tint = {0.05f, 0.05f, 0.06f, 1};
        e.SortingOrder = View::GhostOrder;
    }
}

} // namespace

// Exits with 2 on wrong usage, 1 when setup or any picture fails, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fxgallery DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // With ec this reports failure instead of throwing, and a directory that already exists is no
    // error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Quildor fxgallery: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    constexpr int W = PanelPx * Panels, H = PanelPx;
    // The hidden window supplies the GL context, so it must open before the renderer is created.
    // Being declared first, it is also destroyed last.
    auto window =
        Quildor::Engine::GlWindow::Open({.Title = "fxgallery", .Width = W, .Height = H, .Hidden = true});
    if (!window) {
        std::fprintf(stderr, "Quildor fxgallery: no OpenGL ES 3.0 context: %s\n", window.Error().c_str());
        return 1;
    }
    auto created = Quildor::Engine::GlRenderer::Create();
    if (!created) {
        std::fprintf(stderr, "Quildor fxgallery: no OpenGL ES 3.0 context: %s\n", created.Error().c_str());
        return 1;
    }
    const std::unique_ptr<Quildor::Engine::GlRenderer> renderer = std::move(created).Value();
    int failures = 0;
    for (const Recipe& recipe : Recipes()) {
        for (bool registry : {true, false}) {
            // A fresh stage for each picture keeps earlier effects out. Its constructor changes
            // the global View::Flip and its destructor puts it back.
            FxStage stage({.Width = W,
                           .Height = H,
                           .Panels = Panels,
                           .Registry = registry,
                           .Span = recipe.span,
                           .Focus = {9, 16},
                           .Lift = recipe.lift});
            Decorate(stage, stage.Kit(), recipe.span);
            for (int i = 0; i < Panels; ++i) {
                Fx& fx = stage.Fx(i);
                recipe.start(fx, stage.At());
                // Each panel is run from zero to its own time. The small margin absorbs rounding
                // in the summed t, which could otherwise fall just short of the target and add an
                // extra step.
                for (float t = 0; t < Times[i] - 1e-5f; t += Dt) {
                    if (recipe.each) recipe.each(fx, stage.At(), Dt);
                    fx.Update(Dt);
                }
            }
            // One render is enough, since all four panels share the scene and each already stands
            // at its own moment.
            renderer->Render(stage.Scene(), stage.Camera());
            // Recipe names become file names, so they must be unique or a later picture overwrites
            // an earlier one.
            const auto path = dir / (recipe.name + (registry ? "" : "-bare") + ".png");
            if (const auto saved = renderer->SaveScreenshot(path, W, H); !saved) {
                std::fprintf(stderr, "Quildor fxgallery: %s: %s\n", path.c_str(), saved.Error().c_str());
                // A failed save is counted and the remaining pictures are still written.
                ++failures;
            } else {
                std::printf("%s\n", path.c_str());
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
