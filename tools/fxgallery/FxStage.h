#pragma once
// Effects alone in a scene, for screenshots and pixel tests: one or more panels side by side, each
// with its own Fx under its own parent (so each can be advanced to a different moment), over a
// plain ground colour, with the real blend materials of the renderer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/FolderAssetLoader.h"
#include "engine/gfx/IAssetLoader.h"
#include "engine/gfx/Scene.h"
#include "render/ArtKit.h"
#include "render/Fx.h"
#include "render/View.h"
#include "tools/fxgallery/FxFixture.h"

namespace Quildor::Tools {

class FxStage {
public:
    static constexpr Engine::Color Ground{0.2f, 0.19f, 0.17f, 1};

    struct Setup {
        int Width = 256;
        int Height = 256;
        int Panels = 1;
        bool Registry = true;                   // the fixture registry, or none (only the kit's sprites)
        const Art::UnitRegistry* Own = nullptr; // a registry of the caller's instead of the fixture
        float Span = 5;                         // world units across one panel
        Engine::Vec2 Focus{9, 16};              // the tile position at each panel's centre, on the ground
        float Lift = 0.5f;                      // world units the view is raised above the focus
    };

    explicit FxStage(const Setup& setup) : setup(setup), flip(Arena::View::Flip) {
        Arena::View::Flip = false;
        const float aspect = static_cast<float>(setup.Width) / static_cast<float>(setup.Height);
        camera.SetViewport(setup.Width, setup.Height);
        camera.HalfHeight = setup.Span * static_cast<float>(setup.Panels) / aspect / 2;
        camera.Background = Ground;
        const Engine::Vec3 focus = Arena::View::World(setup.Focus);
        const float mid = (static_cast<float>(setup.Panels) - 1) / 2;
        camera.Position = {focus.x, focus.y + setup.Lift, -10};
        for (int i = 0; i < setup.Panels; ++i) {
            Engine::SceneObject& parent = scene.Create("Panel" + std::to_string(i));
            const float dx = (static_cast<float>(i) - mid) * setup.Span;
            parent.SetLocalPosition({dx, 0, 0});
            offsets.push_back(dx);
            const Art::UnitRegistry* registry = setup.Own        ? setup.Own
                                                : setup.Registry ? &FxFixture::Registry()
                                                                 : nullptr;
            fx.push_back(std::make_unique<Arena::Fx>(parent, kit, registry));
        }
    }
    ~FxStage() {
        fx.clear();
        Arena::View::Flip = flip;
    }
    FxStage(const FxStage&) = delete;
    FxStage& operator=(const FxStage&) = delete;

    Engine::Scene& Scene() { return scene; }
    const Engine::Camera& Camera() const { return camera; }
    Arena::ArtKit& Kit() { return kit; }
    Arena::Fx& Fx(int panel = 0) { return *fx[static_cast<size_t>(panel)]; }
    int Panels() const { return setup.Panels; }
    // The effect point at the panel's focus.
    Engine::Vec3 At(float height = 0) const { return {setup.Focus.x, setup.Focus.y, height}; }

    // Advances one panel's effects to `seconds` after now, in steps of at most dt.
    void Run(int panel, float seconds, float dt = 1.0f / 80) {
        Arena::Fx& f = Fx(panel);
        float left = seconds;
        while (left > 1e-6f) {
            const float step = left < dt ? left : dt;
            f.Update(step);
            left -= step;
        }
    }

    // The screen pixel under an effect point (tile x, tile y, height) of a panel.
    Engine::Vec2 Pixel(Engine::Vec3 xyh, int panel = 0) const {
        Engine::Vec3 w = Arena::View::World(xyh);
        w.x += offsets[static_cast<size_t>(panel)];
        return camera.WorldToScreen(w);
    }

private:
    // The renderer's own blend programs (additive, flash) and no pictures at all.
    struct ShadersOnly : Engine::IAssetLoader {
        Engine::SpritePtr LoadSprite(std::string_view) override { return nullptr; }
        Engine::TexturePtr LoadTexture(std::string_view) override { return nullptr; }
        std::optional<std::string> LoadText(std::string_view) override { return std::nullopt; }
        Engine::MaterialPtr LoadMaterial(std::string_view name) override {
            auto kind = Engine::FolderAssetLoader::BuiltInShader(name);
            return kind ? std::make_shared<const Engine::Material>(*kind, std::string(name)) : nullptr;
        }
    };

    // One kit for every stage of the process, as the game keeps one for its life.
    static Arena::ArtKit& SharedKit() {
        static ShadersOnly shaders;
        static Arena::ArtKit kit{shaders};
        return kit;
    }

    Setup setup;
    bool flip;
    Arena::ArtKit& kit = SharedKit();
    Engine::Scene scene;
    Engine::Camera camera;
    std::vector<float> offsets;
    std::vector<std::unique_ptr<Arena::Fx>> fx;
};

} // namespace Quildor::Tools
