#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/gfx/Material.h"
#include "engine/gfx/Scene.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/Texture.h"
#include "render/Ambience.h"
#include "render/ArtKit.h"
#include "render/View.h"
#include "tests/support/FlipGuard.h"
#include "tests/support/RecordingAssetLoader.h"

namespace Quildor::Arena {

// An ambience over a world root, with the additive material and lopsided fixture pictures for the
// three foreground pieces (a test can take some away before the kit is first used). Puts the
// view's mirroring and the pools' tints back as they were when it goes.
struct AmbienceScene {
    static constexpr const char* Pieces[] = {"fg-maple-top", "fg-maple-near", "fg-lantern"};

    Testing::FlipGuard flip;
    const std::array<Color, 2> halfGlow = Ambience::HalfGlow;
    Testing::RecordingAssetLoader loader;
    Engine::Scene scene;
    Engine::SceneObject& world = scene.Create("World");
    std::unique_ptr<ArtKit> kit;

    AmbienceScene() {
        loader.Materials["QuildorAdditive"] =
            std::make_shared<const Engine::Material>(Engine::BlendKind::Additive, "QuildorAdditive");
        loader.Sprites["ArenaArt/fg-maple-top"] = Piece(64, 32, 32, {0, 0.5f});  // 2 by 1 units
        loader.Sprites["ArenaArt/fg-maple-near"] = Piece(48, 48, 16, {0, 0.5f}); // 3 by 3
        loader.Sprites["ArenaArt/fg-lantern"] = Piece(16, 32, 16, {0.5f, 1});    // 1 by 2
    }
    ~AmbienceScene() { Ambience::HalfGlow = halfGlow; }
    AmbienceScene(const AmbienceScene&) = delete;
    AmbienceScene& operator=(const AmbienceScene&) = delete;

    ArtKit& Kit() {
        if (!kit) kit = std::make_unique<ArtKit>(loader);
        return *kit;
    }
    std::unique_ptr<Ambience> Make(const Engine::Camera* camera = nullptr) {
        return std::make_unique<Ambience>(world, Kit(), camera);
    }

    // A picture whose left half is dark bark and right half red leaves, so a mirrored copy differs.
    static SpritePtr Piece(int w, int h, float ppu, Vec2 pivot) {
        auto tex = std::make_shared<Engine::Texture>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tex->SetPixel(x, y, x < w / 2 ? Color{0.3f, 0.2f, 0.1f, 1} : Color{0.9f, 0.3f, 0.1f, 1});
        return Engine::Sprite::Whole(tex, pivot, ppu);
    }
};

} // namespace Quildor::Arena
