#pragma once
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"

namespace Quildor::Art {

using Engine::SpritePtr;

// One animation clip of a unit: `frames` pictures for each of the five stored directions,
// direction-major (direction d's frame f is sprites[d * frames + f]). Direction 0 faces the
// viewer, 1 down-right, 2 right, 3 up-right, 4 away; left-facing directions are the right-facing
// ones flipped. The loader keeps only clips whose sprite list has exactly frames * 5 pictures and
// whose duration is above zero.
struct ClipArt {
    static constexpr int Directions = 5;

    std::string name; // "idle", "walk", "hover", "attack", "death"
    int frames = 0;
    float duration = 0; // seconds for one pass through the frames
    bool loop = false;  // else it holds its last frame
    int hitFrame = -1;  // the frame of the blow, as authored
    std::vector<SpritePtr> sprites;

    // The picture of a frame in a stored direction, both held to their ranges (null only for a
    // clip without pictures).
    SpritePtr Frame(int storedDirection, int frame) const;
};

} // namespace Quildor::Art
