#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Testing {

class RecordingAssetLoader;

// Pictures painted in code that stand in for the battle HUD's authored art, which no build ships:
// the painted score lanterns, lit and unlit, the title menu's backdrop, emotes, the battle shout's
// stamp, the banner cloths, the energy icon, the reward icons, a chest and the default captain's
// still. Each is painted once and shared; their hashes are in the golden list.
struct HudFixtureArt {
    // 58 by 86: a paper lantern hanging from its cord, glowing warm when lit, dark paper when not.
    static Engine::SpritePtr Lantern(bool lit);
    // 108 by 192: a dusk sky over festival stalls and a string of lanterns.
    static Engine::SpritePtr HomeBackdrop();
    // The emote ids painted (128 by 128 faces) and the emote button's icon (84 by 84).
    static constexpr const char* EmoteIds[] = {"emote-laugh", "emote-cry", "emote-angry", "emote-wow"};
    static Engine::SpritePtr Emote(int i);
    static Engine::SpritePtr EmoteButton();
    // 470 by 200: the battle shout's red seal.
    static Engine::SpritePtr Shout();
    // 460 by 158: a festival cloth, red or indigo, with a fringe.
    static Engine::SpritePtr Banner(bool red);
    // 80 by 110: a flame; 96 by 106: a daruma; 84 by 84: a coin; 86 by 86: a pass stamp;
    // 180 by 180: a silver chest.
    static Engine::SpritePtr EnergyIcon();
    static Engine::SpritePtr Daruma();
    static Engine::SpritePtr Coin();
    static Engine::SpritePtr PassStamp();
    static Engine::SpritePtr Chest();
    // 360 by 448: the fox captain standing, transparent around it.
    static Engine::SpritePtr Captain();

    // Every picture above by name, for the golden list.
    static std::vector<std::pair<std::string, Engine::TexturePtr>> Pictures();

    // Files the fixtures in a loader: "Ui/lantern-on", "Ui/lantern-off", "Ui/home-bg", the emotes
    // by their ids and "Ui/emote-quildor", "Ui/hud-quildor", "Ui/hud-banner-red",
    // "Ui/hud-banner-indigo", "Ui/energy", "Ui/daruma", "Ui/coin", "Ui/stamp", "Ui/chest-silver" and
    // "Ui/hud-captain-kitsune".
    static void Stock(RecordingAssetLoader& loader);
};

} // namespace Quildor::Testing
