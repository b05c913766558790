#pragma once
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"

namespace Quildor::Art {

// A named frame animation for the effects.
struct FlipbookArt {
    std::string name;
    std::vector<Engine::SpritePtr> frames;
    float fps = 24;
    bool loop = false;     // repeats while its effect lives; else lasts frames / fps seconds
    bool additive = false; // drawn with the additive material
    bool ground = false;   // lies on the ground instead of standing up
};

} // namespace Quildor::Art
