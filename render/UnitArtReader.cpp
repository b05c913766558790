/*
 * Turns JSON text into units and a registry. Parse accepts only an object; a Context made for that
 * text then reads the sheets first, because clips, effects and flipbooks refer to them through
 * Resolve. A bad optional value is logged and keeps its default, while a bad picture drops the
 * whole clip, flipbook or effect it belongs to and leaves the others. Textures come from the
 * reader's callback and are remembered for the reader's lifetime.
 */
#include "render/UnitArtReader.h"

#include <cmath>

#include "engine/core/AssetName.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Quildor::Art {

using Engine::Json;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;

// One grid of equal cells over a texture, with the pivot and scale its sprites take. The default
// pivot is the bottom centre.
struct UnitArtReader::Sheet {
    TexturePtr texture;
    int cellW = 0, cellH = 0;
    Vec2 pivot{0.5f, 0};
    float ppu = 100;
};

// The file being read: where log lines come from, its sheets, and typed reads that log a value
// of the wrong kind and keep the default.
class UnitArtReader::Context {
public:
    Context(UnitArtReader& reader, std::string_view source) : reader(reader), source(source) {}

    void Log(const std::string& what) const { Engine::Log("Quildor art: " + source + ": " + what); }

    // Writes out only when both the type and ok accept the value, so whatever out held before the
    // call is the default. A missing key is silent; a key that is present with the wrong kind,
    // null included, is logged.
    template <typename T, typename Check>
    void Read(const Json& o, const char* key, T& out, Check ok, const char* expected) const {
        auto it = o.find(key);
        if (it == o.end()) return;
        T value{};
        bool good = false;
        if constexpr (std::is_same_v<T, bool>) {
            good = it->is_boolean();
            if (good) value = it->get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            good = it->is_string();
            if (good) value = it->get<std::string>();
        } else if constexpr (std::is_same_v<T, int>) {
            // Read as 64 bits and held to a million either way before the cast, so the result fits
            // an int. A value written as 3.0 is not an integer and is refused.
            good = it->is_number_integer() && it->get<std::int64_t>() >= -1000000 &&
                   it->get<std::int64_t>() <= 1000000;
            if (good) value = static_cast<int>(it->get<std::int64_t>());
        } else {
            good = it->is_number() && std::isfinite(it->get<double>());
            if (good) value = it->get<float>();
        }
        if (good && ok(value)) {
            out = value;
            return;
        }
        Log(std::string("\"") + key + "\" should be " + expected + "; left at its default");
    }
    template <typename T>
    void Read(const Json& o, const char* key, T& out, const char* expected) const {
        Read(
            o, key, out, [](const T&) { return true; }, expected);
    }

    // Demands exactly n numbers. It may have filled part of out before it returns false, so
    // callers use out only on true.
    static bool Numbers(const Json& j, float* out, size_t n) {
        if (!j.is_array() || j.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    void ReadSheets(const Json& o) {
        auto it = o.find("sheets");
        if (it == o.end()) return;
        if (!it->is_object()) {
            Log("\"sheets\" should be an object; ignored");
            return;
        }
        for (const auto& [key, s] : it->items()) {
            // Removed before the new entry is checked. If a unit redefines a sheet and gets it
            // wrong, references to that key then fail, instead of quietly showing the inherited
            // sheet of the same name.
            sheets.erase(key);
            if (!s.is_object() || !s.contains("texture") || !s["texture"].is_string()) {
                Log("sheet \"" + key + "\" names no texture");
                continue;
            }
            const std::string name = s["texture"].get<std::string>();
            // Checked before the name reaches the cache or the texture callback.
            if (!Engine::IsSafeAssetName(name)) {
                Log("sheet \"" + key + "\": refused the texture name \"" + name.substr(0, 60) + "\"");
                continue;
            }
            Sheet sheet;
            sheet.texture = reader.Texture(name);
            if (!sheet.texture) {
                Log("sheet \"" + key + "\": texture \"" + name + "\" is missing");
                continue;
            }
            // Without a "cell" the whole texture is one cell, so cell 0 is the full picture.
            sheet.cellW = sheet.texture->Width();
            sheet.cellH = sheet.texture->Height();
            float v[2];
            if (s.contains("cell")) {
                // The lower limit of 1 is tested before the fraction is cut off, so 16.5 becomes
                // 16 and nothing becomes 0, which Resolve would divide by. A bad cell size loses
                // the sheet, since every cell number on it would mean another picture; a bad pivot
                // only loses the pivot.
                if (Numbers(s["cell"], v, 2) && v[0] >= 1 && v[1] >= 1 && v[0] <= sheet.cellW &&
                    v[1] <= sheet.cellH) {
                    sheet.cellW = static_cast<int>(v[0]);
                    sheet.cellH = static_cast<int>(v[1]);
                } else {
                    Log("sheet \"" + key + "\": \"cell\" should be a size within the texture");
                    continue;
                }
            }
            if (s.contains("pivot")) {
                if (Numbers(s["pivot"], v, 2))
                    sheet.pivot = {v[0], v[1]};
                else
                    Log("sheet \"" + key + "\": \"pivot\" should be two numbers; left at its default");
            }
            Read(
                s, "pixelsPerUnit", sheet.ppu, [](float p) { return p > 0; }, "a number above 0");
            if (s.contains("filter")) {
                // The filter belongs to the texture, so it also reaches other sheets that this
                // reader cuts from the same texture.
                if (s["filter"] == "point")
                    sheet.texture->SetFilter(Engine::FilterMode::Point);
                else if (s["filter"] != "bilinear")
                    Log("sheet \"" + key + "\": \"filter\" should be \"point\" or \"bilinear\"");
            }
            // Reached only with a texture in hand, so Resolve can use the texture of a stored
            // sheet without a null check.
            sheets[key] = sheet;
        }
    }

    // The picture a reference names, or null with the reason in `why`.
    SpritePtr Resolve(const Json& ref, const std::string& defaultSheet, std::string& why) const {
        // A bare integer is a cell on the default sheet; an object may name its own sheet, pivot
        // and sprite name, and gives a cell or a rectangle. With both, the rectangle wins. The
        // reason goes back in why because only the caller knows which clip or frame to name in the
        // log.
        std::string key = defaultSheet;
        const Json* cell = nullptr;
        const Json* rect = nullptr;
        Vec2 pivotOverride{};
        bool hasPivot = false;
        std::string name;
        if (ref.is_number_integer()) {
            cell = &ref;
        } else if (ref.is_object()) {
            if (auto it = ref.find("sheet"); it != ref.end() && it->is_string()) key = it->get<std::string>();
            if (auto it = ref.find("cell"); it != ref.end()) cell = &*it;
            if (auto it = ref.find("rect"); it != ref.end()) rect = &*it;
            if (auto it = ref.find("name"); it != ref.end() && it->is_string()) name = it->get<std::string>();
            if (auto it = ref.find("pivot"); it != ref.end()) {
                float v[2];
                if (!Numbers(*it, v, 2)) {
                    why = "a pivot that is not two numbers";
                    return nullptr;
                }
                pivotOverride = {v[0], v[1]};
                hasPivot = true;
            }
        } else {
            why = "a sprite reference that is neither a cell number nor an object";
            return nullptr;
        }
        auto s = sheets.find(key);
        // An empty key is refused even if a sheet is stored under it, so a reference without a
        // sheet cannot match by accident.
        if (key.empty() || s == sheets.end()) {
            why = key.empty() ? "a sprite with no sheet" : "the unusable sheet \"" + key + "\"";
            return nullptr;
        }
        const Sheet& sheet = s->second;
        const int tw = sheet.texture->Width(), th = sheet.texture->Height();
        Engine::Rect r;
        if (rect) {
            float v[4];
            // A rectangle may touch the texture's far edges but not cross them, and it must have
            // some area.
            if (!Numbers(*rect, v, 4) || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 ||
                v[0] + v[2] > static_cast<float>(tw) || v[1] + v[3] > static_cast<float>(th)) {
                why = "a rectangle outside sheet \"" + key + "\"";
                return nullptr;
            }
            r = {v[0], v[1], v[2], v[3]};
            if (name.empty()) name = key;
        } else {
            // Only whole cells count: a texture 100 wide with cells 32 wide has 3 columns, and the
            // last 4 pixels cannot be reached by number. An object with neither cell nor rectangle
            // also fails here.
            const int cols = tw / sheet.cellW, rows = th / sheet.cellH;
            if (!cell || !cell->is_number_integer() || cell->get<std::int64_t>() < 0 ||
                cell->get<std::int64_t>() >= static_cast<std::int64_t>(cols) * rows) {
                why = "a cell outside sheet \"" + key + "\" (" + std::to_string(cols * rows) + " cells)";
                return nullptr;
            }
            const int n = static_cast<int>(cell->get<std::int64_t>());
            // Cells are numbered from the top row, left to right, while the rectangle's y is
            // measured from the bottom. On a 128 by 96 texture with 32 by 32 cells, cell 5 is
            // column 1 of row 1, so x is 32 and y is 96 - 2 * 32 = 32.
            r = {static_cast<float>((n % cols) * sheet.cellW),
                 static_cast<float>(th - (n / cols + 1) * sheet.cellH), static_cast<float>(sheet.cellW),
                 static_cast<float>(sheet.cellH)};
            if (name.empty()) name = key + "-" + std::to_string(n);
        }
        return std::make_shared<const Engine::Sprite>(sheet.texture, r,
                                                      hasPivot ? pivotOverride : sheet.pivot, sheet.ppu,
                                                      Engine::Border{}, std::move(name));
    }

    std::optional<ClipArt> ReadClip(const Json& c, size_t index) const {
        // The name is checked first because the later messages quote it; until then a clip is
        // known by its position in the list. Each required value that fails ends the clip, while
        // the optional ones go through Read.
        ClipArt clip;
        const std::string label = "clip " + std::to_string(index);
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
            c["name"].get<std::string>().empty()) {
            Log(label + " dropped: it has no name");
            return std::nullopt;
        }
        clip.name = c["name"].get<std::string>();
        const std::string what = "clip \"" + clip.name + "\" dropped: ";
        // The upper limit is applied before the count is cast and multiplied into the number of
        // sprites.
        if (!c.contains("frames") || !c["frames"].is_number_integer() ||
            c["frames"].get<std::int64_t>() < 1 || c["frames"].get<std::int64_t>() > MaxFrames) {
            Log(what + "its frame count should be a whole number from 1 to " + std::to_string(MaxFrames));
            return std::nullopt;
        }
        clip.frames = static_cast<int>(c["frames"].get<std::int64_t>());
        if (!c.contains("duration") || !c["duration"].is_number() ||
            !std::isfinite(c["duration"].get<double>()) || !(c["duration"].get<double>() > 0)) {
            Log(what + "its duration should be a number of seconds above 0");
            return std::nullopt;
        }
        clip.duration = c["duration"].get<float>();
        // 1e-50, for example, passes the check above and turns into 0 here; this keeps the
        // duration above 0 in the finished clip.
        if (!(clip.duration > 0)) clip.duration = 1e-6f; // a positive double too small for a float
        Read(c, "loop", clip.loop, "true or false");
        Read(c, "hitFrame", clip.hitFrame, "a whole number");
        // The sheet for sprites that name none. If it stays empty, a bare cell number cannot be
        // resolved and the clip is dropped.
        std::string sheet;
        Read(c, "sheet", sheet, "a sheet name");
        const auto it = c.find("sprites");
        // The list must hold a sprite for each frame in each direction. With the 5 directions the
        // log line speaks of, 8 frames need 40.
        const size_t want = static_cast<size_t>(clip.frames) * ClipArt::Directions;
        if (it == c.end() || !it->is_array() || it->size() != want) {
            Log(what + std::to_string(it != c.end() && it->is_array() ? it->size() : 0) + " sprites for " +
                std::to_string(clip.frames) + " frames in 5 directions");
            return std::nullopt;
        }
        for (size_t k = 0; k < want; ++k) {
            std::string why;
            SpritePtr s = Resolve((*it)[k], sheet, why);
            // One bad sprite drops the clip, so a finished clip always has frames times Directions
            // sprites, none of them null, and can be indexed without gaps.
            if (!s) {
                Log(what + "sprite " + std::to_string(k) + " is " + why);
                return std::nullopt;
            }
            clip.sprites.push_back(std::move(s));
        }
        return clip;
    }

    UnitArtPtr ReadUnit(const Json& o, std::string_view fallbackId) {
        if (!o.is_object()) {
            Log("not a unit object");
            return nullptr;
        }
        auto art = std::make_shared<UnitArt>();
        // Set before the read, so a missing or mistyped id leaves the fallback in place. An id
        // given as an empty string is still a string and replaces it.
        art->id = std::string(fallbackId);
        Read(o, "id", art->id, "a name");
        Read(
            o, "tiles", art->tiles, [](float t) { return t > 0; }, "a size above 0");
        Read(o, "layer", art->layer, "a layer name");
        Read(
            o, "fly", art->fly, [](float f) { return f >= 0; }, "a height of 0 or more");
        Read(o, "building", art->building, "true or false");
        Read(
            o, "periodTicks", art->periodTicks, [](int t) { return t >= 0; }, "a tick count of 0 or more");
        Read(
            o, "hitTick", art->hitTick, [](int t) { return t >= 0; }, "a tick count of 0 or more");
        // The copy must be taken before the unit's sheets are read. The unit sees the sheets
        // already there plus its own, which win where the keys are equal, and the next unit starts
        // again from the saved set. Finished sprites were given the texture itself and do not need
        // the sheet entry.
        auto saved = sheets;
        ReadSheets(o);
        if (auto it = o.find("clips"); it != o.end()) {
            if (!it->is_array()) {
                Log("\"clips\" should be a list; the unit has none");
            } else {
                // A dropped clip leaves the others. The index in log lines is the place in the
                // JSON list, which can differ from the place in art->clips.
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto clip = ReadClip((*it)[i], i)) art->clips.push_back(std::move(*clip));
            }
        }
        sheets = std::move(saved); // a unit's own sheets are its own
        return art;
    }

    std::optional<FlipbookArt> ReadFlipbook(const Json& f, size_t index) const {
        FlipbookArt book;
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) {
            Log("flipbook " + std::to_string(index) + " dropped: it has no name");
            return std::nullopt;
        }
        book.name = f["name"].get<std::string>();
        Read(
            f, "fps", book.fps, [](float v) { return v > 0; }, "a rate above 0");
        Read(f, "loop", book.loop, "true or false");
        Read(f, "additive", book.additive, "true or false");
        Read(f, "ground", book.ground, "true or false");
        std::string sheet;
        Read(f, "sheet", sheet, "a sheet name");
        const auto it = f.find("frames");
        // At least one frame is required, so a finished flipbook is never empty.
        if (it == f.end() || !it->is_array() || it->empty()) {
            Log("flipbook \"" + book.name + "\" dropped: it has no frames");
            return std::nullopt;
        }
        for (size_t k = 0; k < it->size(); ++k) {
            std::string why;
            SpritePtr s = Resolve((*it)[k], sheet, why);
            // As with clips, one bad frame drops the whole book, because leaving it out would
            // shift the timing of those after it.
            if (!s) {
                Log("flipbook \"" + book.name + "\" dropped: frame " + std::to_string(k) + " is " + why);
                return std::nullopt;
            }
            book.frames.push_back(std::move(s));
        }
        return book;
    }

    // Filled by ReadSheets and searched by Resolve. In a registry the top-level sheets stay here
    // for all its units, effects and flipbooks.
    std::map<std::string, Sheet> sheets;

private:
    // Held by reference for its texture cache, so a Context must not outlive its reader.
    UnitArtReader& reader;
    std::string source;
};

TexturePtr UnitArtReader::Texture(const std::string& name) {
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    // A failure is remembered as null too, so a missing texture is asked for once per reader,
    // though each sheet that names it still logs. With no callback set, every texture is missing.
    TexturePtr t = textures ? textures(name) : nullptr;
    loaded.emplace(name, t);
    return t;
}

namespace {

std::optional<Json> Parse(std::string_view text, std::string_view source) {
    Json j = Engine::ParseJson(text);
    // Invalid text comes back as a discarded value rather than an exception. The root must be an
    // object because the callers look up keys in it straight away.
    if (j.is_discarded() || !j.is_object()) {
        Engine::Log("Quildor art: " + std::string(source) + ": unreadable, skipped");
        return std::nullopt;
    }
    return j;
}

} // namespace

UnitArtPtr UnitArtReader::ReadUnit(std::string_view text, std::string_view source,
                                   std::string_view fallbackId) {
    auto j = Parse(text, source);
    if (!j) return nullptr;
    // A new Context for each text keeps sheets from carrying over to the next one, while loaded
    // textures stay with the reader.
    Context context(*this, source);
    return context.ReadUnit(*j, fallbackId);
}

std::optional<UnitRegistry> UnitArtReader::ReadRegistry(std::string_view text, std::string_view source) {
    auto j = Parse(text, source);
    if (!j) return std::nullopt;
    Context context(*this, source);
    UnitRegistry registry;
    if (auto it = j->find("unitIds"); it != j->end()) {
        if (!it->is_array()) context.Log("\"unitIds\" should be a list of names; ignored");
        // A value of the wrong kind is replaced by an empty list, so the loop does nothing after
        // the log line above. Good ids keep their order, and repeats are kept.
        for (const auto& id : it->is_array() ? *it : Json::array()) {
            if (id.is_string() && !id.get<std::string>().empty())
                registry.unitIds.push_back(id.get<std::string>());
            else
                context.Log("a unit id that is not a name, skipped");
        }
    }
    // Must come before the units, effects and flipbooks, which look their sheets up here.
    context.ReadSheets(*j);
    if (auto it = j->find("units"); it != j->end() && it->is_array()) {
        for (const auto& u : *it)
            if (UnitArtPtr art = context.ReadUnit(u, ""); art && !art->id.empty())
                registry.units.push_back(std::move(art));
            else if (art)
                context.Log("a unit without an id, skipped");
    }
    if (auto it = j->find("effects"); it != j->end() && it->is_array()) {
        for (size_t k = 0; k < it->size(); ++k) {
            // The effect entry is itself the sprite reference, and its "name" becomes the sprite's
            // name. The default sheet is empty, so each effect must name its own.
            const Json& ref = (*it)[k];
            std::string why;
            if (!ref.is_object() || !ref.contains("name") || !ref["name"].is_string()) {
                context.Log("effect " + std::to_string(k) + " skipped: it has no name");
                continue;
            }
            if (SpritePtr s = context.Resolve(ref, "", why))
                registry.effects.push_back(std::move(s));
            else
                context.Log("effect \"" + ref["name"].get<std::string>() + "\" skipped: it is " + why);
        }
    }
    if (auto it = j->find("flipbooks"); it != j->end() && it->is_array()) {
        for (size_t k = 0; k < it->size(); ++k)
            if (auto book = context.ReadFlipbook((*it)[k], k)) registry.flipbooks.push_back(std::move(*book));
    }
    // Once the root is an object there is always a registry, possibly with empty lists. "units",
    // "effects" or "flipbooks" that are not lists are passed over without a log line.
    return registry;
}

} // namespace Quildor::Art
