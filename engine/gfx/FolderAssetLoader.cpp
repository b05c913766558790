/*
 * Turns resource names into textures, sprites, texts, fonts and materials, keeping what it finds
 * in one map per kind. A load looks in its map first, then checks the name, then reads the disk
 * and stores the answer, null included. Sprites are built on LoadTexture, so a sprite and a plain
 * texture of the same name share one Texture object. ReleaseUnused later drops the sprites and
 * textures that nobody outside the maps holds.
 */
#include "engine/gfx/FolderAssetLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/AssetName.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/gfx/PngFile.h"

namespace Quildor::Engine {
namespace {

bool CheckName(std::string_view name) {
    if (IsSafeAssetName(name)) return true;
    // The name may come from a server or a profile: shown shortened, control and non-ASCII bytes
    // masked, so it cannot forge log lines.
    std::string shown;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Either way they become '?'.
    for (char c : name.substr(0, 80)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    Log("Quildor assets: refused the unsafe resource name \"" + shown + "\"");
    return false;
}

// Gives nothing for a path that is absent, not a regular file, over the limit or impossible to
// open; only the over-limit case is logged. The size is checked before the read, so an oversized
// file is never loaded into memory.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    if (size > limit) {
        Log("Quildor assets: " + path.filename().string() + " is too large, skipped");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Needs an array of exactly n numbers. It writes as it goes, so after a false answer out may be
// partly filled; callers read into a local array and copy it only on success.
bool ReadFloats(const Engine::Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

FolderAssetLoader::FolderAssetLoader(std::filesystem::path root, SupportQuery supports)
    : root(std::move(root)), supports(std::move(supports)) {}

std::optional<BlendKind> FolderAssetLoader::BuiltInShader(std::string_view shaderName) {
    if (shaderName == "QuildorAdditive") return BlendKind::Additive;
    if (shaderName == "QuildorFlash") return BlendKind::Flash;
    if (shaderName == "QuildorOutline") return BlendKind::Outline;
    if (shaderName == "QuildorAlphaPack") return BlendKind::AlphaPack;
    if (shaderName == "Sprites/Default") return BlendKind::Alpha;
    return std::nullopt;
}

// A missing picture gives null silently, while one that exists but cannot be decoded is logged.
TexturePtr FolderAssetLoader::ReadTexture(const std::string& name) {
    auto path = root / (name + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    Result<TexturePtr> read = PngFile::Read(path);
    if (!read) {
        Log("Quildor assets: cannot read " + name + ".png: " + read.Error());
        return nullptr;
    }
    return std::move(read).Value();
}

// A refused name is not stored, so the map's keys are only names that passed the check, and asking
// again for a refused one logs again. A null texture is stored and answers later calls without
// touching the disk.
TexturePtr FolderAssetLoader::LoadTexture(std::string_view name) {
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    if (!CheckName(name)) return nullptr;
    std::string key(name);
    TexturePtr tex = ReadTexture(key);
    textures.emplace(key, tex);
    return tex;
}

// Each key is judged by itself: a bad value is logged and leaves the caller's default, and the
// other keys still apply. Filter and wrap are set on the shared texture, so they also affect users
// who got it from LoadTexture.
void FolderAssetLoader::ApplySidecar(const std::string& name, Vec2& pivot, float& ppu, Border& border,
                                     Texture& tex) {
    auto text = ReadSmallFile(root / (name + ".json"), 64 * 1024);
    if (!text) return;
    auto j = Engine::ParseJson(*text);
    auto bad = [&](const char* what) { Log("Quildor assets: " + name + ".json: " + what + " ignored"); };
    if (!j.is_object()) {
        bad("unreadable sidecar");
        return;
    }
    if (auto it = j.find("pivot"); it != j.end()) {
        float p[2];
        if (ReadFloats(*it, p, 2))
            pivot = {p[0], p[1]};
        else
            bad("pivot");
    }
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        // Zero and negative values are turned down, and the caller's value stays.
        if (it->is_number() && it->get<float>() > 0)
            ppu = it->get<float>();
        else
            bad("pixelsPerUnit");
    }
    if (auto it = j.find("border"); it != j.end()) {
        float b[4];
        if (ReadFloats(*it, b, 4) && b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[3] >= 0)
            border = {b[0], b[1], b[2], b[3]};
        else
            bad("border");
    }
    if (auto it = j.find("filter"); it != j.end()) {
        if (*it == "point")
            tex.SetFilter(FilterMode::Point);
        else if (*it == "bilinear")
            tex.SetFilter(FilterMode::Bilinear);
        else
            bad("filter");
    }
    if (auto it = j.find("wrap"); it != j.end()) {
        if (*it == "repeat")
            tex.SetWrap(WrapMode::Repeat);
        else if (*it == "clamp")
            tex.SetWrap(WrapMode::Clamp);
        else
            bad("wrap");
    }
}

SpritePtr FolderAssetLoader::LoadSprite(std::string_view name) {
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    if (!CheckName(name)) return nullptr;
    std::string key(name);
    SpritePtr sprite;
    if (TexturePtr tex = LoadTexture(key)) {
        Vec2 pivot{0.5f, 0.5f};
        float ppu = 100;
        Border border;
        ApplySidecar(key, pivot, ppu, border, *tex);
        // The sprite is named by the last part of its path: "Ui/plate" gives "plate". Without a
        // slash rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
        sprite = Sprite::Whole(tex, pivot, ppu, border, key.substr(key.rfind('/') + 1));
    }
    sprites.emplace(key, sprite);
    return sprite;
}

std::optional<std::string> FolderAssetLoader::LoadText(std::string_view name) {
    if (auto it = texts.find(name); it != texts.end()) return it->second;
    if (!CheckName(name)) return std::nullopt;
    std::string key(name);
    auto text = ReadSmallFile(root / (key + ".txt"), MaxTextBytes);
    // ReadSmallFile gives the same empty answer for a missing file and an oversized one, so a .txt
    // over the limit also falls back to the .json.
    if (!text) text = ReadSmallFile(root / (key + ".json"), MaxTextBytes);
    texts.emplace(key, text);
    return text;
}

std::optional<std::vector<std::uint8_t>> FolderAssetLoader::LoadFont(std::string_view name) {
    if (!CheckName(name)) return std::nullopt;
    std::string key(name);
    auto bytes = ReadSmallFile(root / (key + ".ttf"), MaxFontBytes);
    if (!bytes) bytes = ReadSmallFile(root / (key + ".otf"), MaxFontBytes);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void FolderAssetLoader::ReleaseUnused() {
    // Sprites first: a sprite held only here still holds its texture.
    std::erase_if(sprites, [](const auto& e) { return e.second && e.second.use_count() == 1; });
    std::erase_if(textures, [](const auto& e) { return e.second && e.second.use_count() == 1; });
}

// The name is only compared with the built-in ones and never becomes a path, so it needs no
// CheckName. Without a support query each kind counts as supported. An unsupported kind still
// yields a material, marked as such, and an unknown name is stored as null.
MaterialPtr FolderAssetLoader::LoadMaterial(std::string_view shaderName) {
    if (auto it = materials.find(shaderName); it != materials.end()) return it->second;
    MaterialPtr material;
    if (auto kind = BuiltInShader(shaderName))
        material =
            std::make_shared<const Material>(*kind, std::string(shaderName), !supports || supports(*kind));
    materials.emplace(std::string(shaderName), material);
    return material;
}

} // namespace Quildor::Engine
