#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/gfx/IAssetLoader.h"

namespace Quildor::Engine {

// Loads resources from a folder of files. Names are checked with IsSafeAssetName before they
// become paths (names are built from profile and server text too). A sprite "Ui/plate" is the
// picture "Ui/plate.png" with an optional sidecar "Ui/plate.json":
//   {"pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [left, bottom, right, top],
//    "filter": "bilinear" | "point", "wrap": "clamp" | "repeat"}
// (the values shown are the defaults; the border is in texels). A text resource "server" is
// "server.txt", else "server.json". Shaders are built into the renderer: a material name is
// known when the renderer has a program of that name. A font "Fonts/x" is "Fonts/x.ttf", else
// "Fonts/x.otf"; fonts are read each time they are asked for (the UI keeps the one it loads).
// Every other answer is cached, a missing one as missing, so a name is looked for on disk once.
class FolderAssetLoader : public IAssetLoader {
public:
    // Which blend kinds the device's renderer runs (all of them on GL ES 3.0).
    using SupportQuery = std::function<bool(BlendKind)>;

    explicit FolderAssetLoader(std::filesystem::path root, SupportQuery supports = {});

    SpritePtr LoadSprite(std::string_view name) override;
    TexturePtr LoadTexture(std::string_view name) override;
    std::optional<std::string> LoadText(std::string_view name) override;
    MaterialPtr LoadMaterial(std::string_view shaderName) override;
    std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view name) override;
    void ReleaseUnused() override;

    // The names of the shaders built into the renderer and their kinds.
    static std::optional<BlendKind> BuiltInShader(std::string_view shaderName);

    // Text resources larger than this are refused.
    static constexpr size_t MaxTextBytes = 4 << 20;
    // Font files larger than this are refused.
    static constexpr size_t MaxFontBytes = 32 << 20;

private:
    TexturePtr ReadTexture(const std::string& name);
    void ApplySidecar(const std::string& name, Vec2& pivot, float& ppu, Border& border, Texture& tex);

    std::filesystem::path root;
    SupportQuery supports;
    std::map<std::string, TexturePtr, std::less<>> textures;
    std::map<std::string, SpritePtr, std::less<>> sprites;
    std::map<std::string, std::optional<std::string>, std::less<>> texts;
    std::map<std::string, MaterialPtr, std::less<>> materials;
};

} // namespace Quildor::Engine
