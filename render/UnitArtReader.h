#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/Texture.h"
#include "render/UnitArt.h"
#include "render/UnitRegistry.h"

namespace Quildor::Art {

// Reads the JSON form of unit art and of the registry, checking everything it reads. A unit file
// ("Units/<id>.json"):
//   {"id": "oni", "tiles": 1.2, "layer": "ground", "fly": 0, "building": false,
//    "periodTicks": 0, "hitTick": 0,
//    "sheets": {"body": {"texture": "UnitSheets/oni", "cell": [64, 64], "pivot": [0.5, 0.1],
//                        "pixelsPerUnit": 64, "filter": "bilinear"}},
//    "clips": [{"name": "idle", "frames": 4, "duration": 0.6, "loop": true, "hitFrame": -1,
//               "sheet": "body", "sprites": [0, 1, 2, 3, ...]}]}
// A sheet is a texture cut into cells of the given size (the whole texture when "cell" is left
// out), numbered left to right from the top row down. A sprite reference is a cell number of the
// clip's sheet, or {"sheet": key, "cell": n} or {"sheet": key, "rect": [x, y, w, h]} (texels from
// the texture's bottom-left corner), either with an optional "pivot" and "name". The registry
// ("UnitRegistry.json") has "unitIds", "sheets", "units" (unit objects as above, which may use the
// registry's sheets), "effects" (references, each with a "name") and "flipbooks" ({"name",
// "sheet", "frames": [references], "fps", "loop", "additive", "ground"}).
//
// A value of the wrong kind is logged and left at its default. A clip whose frame count, duration
// or sprite list disagree (a sprite list that is not frames * 5 long, a reference that names no
// picture) is dropped with a log line, as is a flipbook with a missing frame or an effect without
// a name. Log lines read "Quildor art: <source>: ...".
class UnitArtReader {
public:
    // Textures of sheets by resource name; null when missing. Called from the reader's thread.
    using TextureReader = std::function<Engine::TexturePtr(std::string_view name)>;

    explicit UnitArtReader(TextureReader textures) : textures(std::move(textures)) {}

    // The unit, or null when the text is not a unit file. `source` names it in log lines; an
    // unnamed unit takes `fallbackId`.
    UnitArtPtr ReadUnit(std::string_view text, std::string_view source, std::string_view fallbackId);
    std::optional<UnitRegistry> ReadRegistry(std::string_view text, std::string_view source);

    static constexpr int MaxFrames = 1024;

private:
    struct Sheet;
    class Context;
    Engine::TexturePtr Texture(const std::string& name);

    TextureReader textures;
    std::map<std::string, Engine::TexturePtr, std::less<>> loaded;
};

} // namespace Quildor::Art
