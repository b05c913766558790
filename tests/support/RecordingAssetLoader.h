/*
 * Serves asset requests from maps the test fills. Each load first appends its prefixed name to
 * Calls and then looks the name up, so a miss is recorded too. Sprites, textures and materials
 * share Find and give null when absent; text repeats those steps itself because its absent value
 * is an empty optional.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/IAssetLoader.h"

namespace Quildor::Testing {

// A loader that answers from maps filled by the test and records every request, in order, as
// "sprite:Ui/x", "texture:Cards/y", "text:server" or "material:QuildorFlash".
class RecordingAssetLoader : public Engine::IAssetLoader {
public:
    std::map<std::string, Engine::SpritePtr, std::less<>> Sprites;
    std::map<std::string, Engine::TexturePtr, std::less<>> Textures;
    std::map<std::string, std::string, std::less<>> Texts;
    std::map<std::string, Engine::MaterialPtr, std::less<>> Materials;
    std::vector<std::string> Calls;

    Engine::SpritePtr LoadSprite(std::string_view name) override { return Find(Sprites, "sprite:", name); }
    Engine::TexturePtr LoadTexture(std::string_view name) override {
        return Find(Textures, "texture:", name);
    }
    std::optional<std::string> LoadText(std::string_view name) override {
        Calls.push_back("text:" + std::string(name));
        auto it = Texts.find(name);
        // An entry holding an empty string still counts as found.
        return it == Texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Engine::MaterialPtr LoadMaterial(std::string_view name) override {
        return Find(Materials, "material:", name);
    }

    // How many requests named exactly this ("sprite:Ui/x").
    int Count(std::string_view call) const {
        // The prefix is part of the comparison: "sprite:Ui/x" does not count a "texture:Ui/x"
        // request.
        int n = 0;
        for (const auto& c : Calls) n += c == call;
        return n;
    }

private:
    template <typename Map>
    typename Map::mapped_type Find(const Map& map, const char* kind, std::string_view name) {
        Calls.push_back(kind + std::string(name));
        // The maps' std::less<> lets find take the string_view without building a string.
        auto it = map.find(name);
        return it == map.end() ? nullptr : it->second;
    }
};

} // namespace Quildor::Testing
