/*
 * Fills the kit with ready sprites and materials, then serves loaded art from caches. The
 * constructor calls the stock painters and picks the special materials with their fallbacks, so
 * those members can be read straight after it. Look-ups by name go through one map per kind of
 * art, where a null result is an entry like any other and stops a second load. Card and hero
 * frames are cut from whole sheets into shared read-only lists. CodeMadePictures draws on both the
 * constructed sprites and the lazy getters.
 */
#include "render/ArtKit.h"

#include "render/StockArt.h"

namespace Quildor::Arena {
namespace {

// std::string has no operator+ that takes a string_view up to C++23, so the first part is copied
// and the second appended.
std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

} // namespace

// The kit keeps only the loader's address, so the loader must outlive it. Inside the body, loader
// means the reference parameter, not the member pointer.
ArtKit::ArtKit(Engine::IAssetLoader& loader) : loader(&loader) {
    Soft = StockArt::Soft();
    RingShape = StockArt::RingShape();
    Spark = StockArt::Spark();
    Shadow = StockArt::Shadow();
    Square = StockArt::Square();
    Lantern = StockArt::Lantern();
    Crown = StockArt::Crown({1, 0.82f, 0.25f, 1}, {0.55f, 0.32f, 0.05f, 1});
    CrownEmpty = StockArt::Crown({0.32f, 0.3f, 0.38f, 1}, {0.18f, 0.16f, 0.22f, 1});
    Water = StockArt::Water();
    Planks = StockArt::Planks();
    GroundChecker = StockArt::Ground();
    Zz = StockArt::Zz();

    // Additive has to be settled before Flash, which falls back to it; with both shaders missing,
    // Flash ends up as the default material.
    Additive = loader.LoadMaterial("QuildorAdditive");
    if (!Additive) Additive = Engine::Material::Default();
    MaterialPtr flash = loader.LoadMaterial("QuildorFlash");
    Flash = flash && flash->IsSupported() ? flash : Additive;
    MaterialPtr outline = loader.LoadMaterial("QuildorOutline");
    Outline = outline && outline->IsSupported() ? outline : nullptr;
}

// The maps compare with std::less<>, so find takes the string_view and a hit builds no string. The
// key leaves out the folder, which is why each folder needs a map of its own.
SpritePtr ArtKit::Cached(std::map<std::string, SpritePtr, std::less<>>& cache, std::string_view folder,
                         std::string_view name) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    SpritePtr s = loader->LoadSprite(Join(folder, name));
    cache.emplace(std::string(name), s);
    return s;
}

SpritePtr ArtKit::Ui(std::string_view name) {
    return Cached(ui, "Ui/", name);
}

SpritePtr ArtKit::ArenaPiece(std::string_view name) {
    return Cached(arenaArt, "ArenaArt/", name);
}

SpritePtr ArtKit::Plate() {
    if (!plate) plate = loader->LoadSprite("ArenaArt/plate");
    return plate;
}

SpritePtr ArtKit::Floor() {
    if (!floor) floor = loader->LoadSprite("ArenaArt/floor");
    return floor;
}

SpritePtr ArtKit::OldSurroundings() {
    if (!surroundings) surroundings = loader->LoadSprite("ArenaArt/surroundings");
    return surroundings;
}

Frames ArtKit::CardFrames(std::string_view id) {
    if (auto it = cardFrames.find(id); it != cardFrames.end()) return it->second;
    Frames frames;
    if (TexturePtr sheet = loader->LoadTexture(Join("Cards/", id))) {
        // The sheet is laid out for 1200 by 1152 (4 columns of 300, 3 rows of 384, top row
        // first) and scaled to its real size. The scale is a fraction: in whole numbers a sheet
        // smaller than the layout would scale every frame to nothing.
        float sx = static_cast<float>(sheet->Width()) / 1200.0f;
        float sy = static_cast<float>(sheet->Height()) / 1152.0f;
        float h = static_cast<float>(sheet->Height());
        auto list = std::make_shared<std::vector<SpritePtr>>();
        for (int k = 0; k < CardFrameCount; ++k) {
            // The rectangle's y counts up from the bottom of the sheet while the rows count down
            // from the top, hence the subtraction. On a sheet of 600 by 576 both scales are 0.5,
            // and frame 5 (column 1, row 1) gets x 150, y 576 - 384 = 192, width 150 and height
            // 192.
            Engine::Rect r{sx * static_cast<float>((k % CardCols) * CardW),
                           h - sy * static_cast<float>((k / CardCols) * CardH + CardH), sx * CardW,
                           sy * CardH};
            list->push_back(std::make_shared<const Engine::Sprite>(
                sheet, r, Engine::Vec2{0.5f, 0}, 100.0f, Engine::Border{},
                std::string(id) + "-" + std::to_string(k)));
        }
        frames = std::move(list);
    }
    cardFrames.emplace(std::string(id), frames);
    return frames;
}

Frames ArtKit::HeroFrames(std::string_view unit, std::string_view clip) {
    // The same string is the map key, the stem of the sheet names and the start of the frame
    // names, so it may be moved from only at the very end.
    std::string key = std::string(unit) + "-" + std::string(clip);
    if (auto it = heroFrames.find(key); it != heroFrames.end()) return it->second;
    Frames frames;
    TexturePtr sheets[3];
    bool complete = true;
    // Stops at the first missing sheet: a clip with one or two sheets gives null frames, not a
    // shorter list.
    for (int s = 0; s < 3 && complete; ++s) {
        sheets[s] = loader->LoadTexture("Hero/" + key + "-" + std::to_string(s));
        complete = sheets[s] != nullptr;
    }
    if (complete) {
        auto list = std::make_shared<std::vector<SpritePtr>>();
        // Nine frames to a sheet in a 3 by 3 grid, so 24 frames leave the last three cells of the
        // third sheet unused. Frame 14 is cell 5 of sheet 1, column 2 and row 1; on a 300 by 300
        // sheet its corner is x 200, y 100.
        for (int k = 0; k < HeroFrameCount; ++k) {
            const TexturePtr& sheet = sheets[k / 9];
            int c = k % 9;
            float w = static_cast<float>(sheet->Width()), h = static_cast<float>(sheet->Height());
            Engine::Rect r{w / 3 * static_cast<float>(c % 3), h - h / 3 * static_cast<float>(c / 3 + 1),
                           w / 3, h / 3};
            list->push_back(std::make_shared<const Engine::Sprite>(
                sheet, r, Engine::Vec2{0.5f, 0}, 100.0f, Engine::Border{}, key + "-" + std::to_string(k)));
        }
        frames = std::move(list);
    }
    heroFrames.emplace(std::move(key), frames);
    return frames;
}

// The sprites are dereferenced without a test, so each must exist. Braced entries are evaluated
// from top to bottom, which fixes the order in which the lazy ones are painted. The ruins are
// listed for one side only.
std::vector<std::pair<std::string, TexturePtr>> ArtKit::CodeMadePictures() {
    return {{"soft", Soft->GetTexture()},
            {"ring", RingShape->GetTexture()},
            {"spark", Spark->GetTexture()},
            {"shadow", Shadow->GetTexture()},
            {"lantern", Lantern->GetTexture()},
            {"crown", Crown->GetTexture()},
            {"crown-empty", CrownEmpty->GetTexture()},
            {"water", Water->GetTexture()},
            {"planks", Planks->GetTexture()},
            {"ground", GroundChecker->GetTexture()},
            {"zz", Zz->GetTexture()},
            {"glow-line", GlowLine()->GetTexture()},
            {"fade-down", FadeDown()},
            {"fade-up", FadeUp()},
            {"vignette", Vignette()},
            {"lacquer-band", LacquerBand()},
            {"wing", Wing()},
            {"shine-band", ShineBand()},
            {"edge-shade", EdgeShade()},
            {"glow-bar", GlowBar()},
            {"tower-captain-blue", Tower(true, true)->GetTexture()},
            {"tower-captain-red", Tower(true, false)->GetTexture()},
            {"tower-guard-blue", Tower(false, true)->GetTexture()},
            {"tower-guard-red", Tower(false, false)->GetTexture()},
            {"ruin-captain", Rubble(true, true)->GetTexture()},
            {"ruin-guard", Rubble(false, true)->GetTexture()}};
}

} // namespace Quildor::Arena
