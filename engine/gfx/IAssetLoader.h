#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Engine {

// Loads named resources of the application ("Ui/plate", "Cards/kappa", "server"). Every answer
// for a missing or refused name is null (or nothing), never an error, so that callers can fall
// back to what they draw in code. Main thread only.
class IAssetLoader {
public:
    virtual ~IAssetLoader() = default;

    virtual SpritePtr LoadSprite(std::string_view name) = 0;
    virtual TexturePtr LoadTexture(std::string_view name) = 0;
    virtual std::optional<std::string> LoadText(std::string_view name) = 0;
    // A material made from a named shader; its IsSupported says whether the device runs it.
    virtual MaterialPtr LoadMaterial(std::string_view shaderName) = 0;
    // The bytes of a TrueType or OpenType font ("Fonts/QuildorDisplay"), for the UI's text. A
    // loader without fonts answers nothing, and the UI falls back to its stock font.
    virtual std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view) { return std::nullopt; }
    // Forgets the loaded pictures that nothing outside the loader holds any more, so that their
    // memory goes; a later request loads them again. Names known to be missing stay missing.
    virtual void ReleaseUnused() {}
};

} // namespace Quildor::Engine
