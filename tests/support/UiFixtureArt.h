#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "sim/Rarity.h"

namespace Quildor::Testing {

class RecordingAssetLoader;

// Pictures painted in code that stand in for the authored UI art no build ships: the two button
// sprites (nine-sliced), a card back per rarity, a 12-frame card sheet, a portrait, a spell
// picture and a still. Each is painted once and shared; their hashes are in the golden list.
struct UiFixtureArt {
    // 96 by 96 rounded buttons with nine-slice borders of 36 texels on every side.
    static Engine::SpritePtr Button(bool red);
    // 150 by 192: a lattice in the rarity's colour around an emblem.
    static Engine::SpritePtr CardBack(Sim::Rarity rarity);
    // 600 by 576: a ghost bobbing under a moon that crosses the sky, one frame a cell of 150 by
    // 192 (half the full sheet's size).
    static Engine::TexturePtr Sheet();
    // 150 by 192: a fox's face on a warm ground.
    static Engine::SpritePtr Portrait();
    // 150 by 192: a firework over the night.
    static Engine::SpritePtr SpellPicture();
    // 128 by 128, transparent around a round little figure: what a card-art provider hands a face.
    static Engine::SpritePtr Still();

    // Every picture above by name, for the golden list.
    static std::vector<std::pair<std::string, Engine::TexturePtr>> Pictures();

    // The portrait's and the spell picture's UI sprite names as Stock files them.
    static constexpr const char* PortraitName = "portrait-fox";
    static constexpr const char* SpellCard = "hanabi";

    // Files the fixtures in a loader: "Ui/button-red", "Ui/button-dark", "Ui/card-back-<rarity>",
    // "Ui/portrait-fox", "Ui/card-spell-hanabi", and the sheet as "Cards/<id>" for every unit and
    // building card of the table.
    static void Stock(RecordingAssetLoader& loader);
};

} // namespace Quildor::Testing
