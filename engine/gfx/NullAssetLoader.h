#pragma once
#include "engine/gfx/IAssetLoader.h"

namespace Quildor::Engine {

// A loader with no resources at all: every picture is then the one drawn in code.
class NullAssetLoader : public IAssetLoader {
public:
    SpritePtr LoadSprite(std::string_view) override { return nullptr; }
    TexturePtr LoadTexture(std::string_view) override { return nullptr; }
    std::optional<std::string> LoadText(std::string_view) override { return std::nullopt; }
    MaterialPtr LoadMaterial(std::string_view) override { return nullptr; }
};

} // namespace Quildor::Engine
