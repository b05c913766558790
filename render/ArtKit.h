#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/IAssetLoader.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"

namespace Quildor::Arena {

using Engine::Color;
using Engine::MaterialPtr;
using Engine::SpritePtr;
using Engine::TexturePtr;

// The animation frames of a card picture or a hero clip; null when the art is missing.
using Frames = std::shared_ptr<const std::vector<SpritePtr>>;

// The game's one shared store of pictures: the stock sprites painted in code at construction, the
// larger textures painted on first use, the authored sprites loaded by name (and remembered, a
// missing one as missing) and the special materials. Made once at start-up, lent to every
// drawing class, kept for the life of the process. Main thread only.
class ArtKit {
public:
    explicit ArtKit(Engine::IAssetLoader& loader);
    ArtKit(const ArtKit&) = delete;
    ArtKit& operator=(const ArtKit&) = delete;

    static constexpr int TowerPpu = 48;
    static constexpr int CardFrameCount = 12;
    static constexpr int CardCols = 4;
    static constexpr int CardW = 300;
    static constexpr int CardH = 384;
    static constexpr int HeroFrameCount = 24;

    SpritePtr Soft;          // 128 by 128 soft white disc, 2 units across
    SpritePtr RingShape;     // 256 by 256 white ring
    SpritePtr Spark;         // 64 by 16 white streak
    SpritePtr Shadow;        // 64 by 64 soft black disc
    SpritePtr Square;        // the stock white texture: a one-unit square to tint and stretch
    SpritePtr Lantern;       // paper lantern hanging from its top
    SpritePtr Crown;         // gold crown
    SpritePtr CrownEmpty;    // grey crown
    SpritePtr Water;         // river tile
    SpritePtr Planks;        // bridge planks tile
    SpritePtr GroundChecker; // 2 by 2 ground checker, one tile a square
    SpritePtr Zz;            // the sleeping sign
    MaterialPtr Additive;    // adds colour times alpha; the default material without its shader
    MaterialPtr Flash;       // the sprite's shape in its tint; the additive material without it
    MaterialPtr Outline;     // null where the outline shader is missing or unsupported

    SpritePtr GlowLine();
    SpritePtr Ui(std::string_view name);
    // The painted arena pieces; looked up again on every access while missing.
    SpritePtr Plate();
    SpritePtr Floor();
    SpritePtr OldSurroundings();
    SpritePtr Surroundings() { return Plate() ? Plate() : OldSurroundings(); }
    SpritePtr ArenaPiece(std::string_view name);
    Frames CardFrames(std::string_view id);
    Frames HeroFrames(std::string_view unit, std::string_view clip);

    TexturePtr FadeDown();
    TexturePtr FadeUp();
    TexturePtr Vignette();
    TexturePtr LacquerBand();
    TexturePtr Wing();
    TexturePtr ShineBand();
    TexturePtr EdgeShade();
    TexturePtr GlowBar();

    // Tower and ruin sprites with their look-up chain; defined beside the tower painter.
    SpritePtr Tower(bool captain, bool own, std::string_view skin = {});
    SpritePtr Rubble(bool captain, bool own, std::string_view skin = {});
    float RubbleScale(bool captain);

    static Color Dark(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

    Engine::IAssetLoader& Loader() const { return *loader; }

    // Every picture this kit makes in code, by name, making the lazy ones now (for the art dump
    // and the golden hashes).
    std::vector<std::pair<std::string, TexturePtr>> CodeMadePictures();

private:
    using TowerKey = std::tuple<bool, bool, std::string>;
    SpritePtr Cached(std::map<std::string, SpritePtr, std::less<>>& cache, std::string_view folder,
                     std::string_view name);

    Engine::IAssetLoader* loader;
    std::map<TowerKey, SpritePtr> towers;
    std::map<TowerKey, SpritePtr> rubble;
    std::map<std::string, SpritePtr, std::less<>> ui;
    std::map<std::string, SpritePtr, std::less<>> arenaArt;
    std::map<std::string, Frames, std::less<>> cardFrames;
    std::map<std::string, Frames, std::less<>> heroFrames;
    SpritePtr glowLine;
    TexturePtr fadeDown, fadeUp, vignette, glowBar, lacquerBand, edgeShade, shineBand, wing;
    SpritePtr plate, floor, surroundings;
};

} // namespace Quildor::Arena
