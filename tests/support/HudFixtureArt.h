#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Testing {

class RecordingAssetLoader;

// Pictures painted in code that stand in for the battle HUD's authored art, which no build ships:
// the painted score lanterns, lit and unlit, and the title menu's backdrop. Each is painted once
// and shared; their hashes are in the golden list.
struct HudFixtureArt {
    // 58 by 86: a paper lantern hanging from its cord, glowing warm when lit, dark paper when not.
    static Engine::SpritePtr Lantern(bool lit);
    // 108 by 192: a dusk sky over festival stalls and a string of lanterns.
    static Engine::SpritePtr HomeBackdrop();

    // Every picture above by name, for the golden list.
    static std::vector<std::pair<std::string, Engine::TexturePtr>> Pictures();

    // Files the fixtures in a loader: "Ui/lantern-on", "Ui/lantern-off" and "Ui/home-bg".
    static void Stock(RecordingAssetLoader& loader);
};

} // namespace Quildor::Testing
