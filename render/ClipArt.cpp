/*
 * Picks a clip's picture, holding direction and frame in range: with 8 frames, direction 2's frame
 * 3 is picture 19.
 */
#include "render/ClipArt.h"

#include <algorithm>

namespace Quildor::Art {

SpritePtr ClipArt::Frame(int storedDirection, int frame) const {
    if (frames <= 0 || sprites.empty()) return nullptr;
    const int d = std::clamp(storedDirection, 0, Directions - 1);
    const size_t i = static_cast<size_t>(std::clamp(frame, 0, frames - 1) + d * frames);
    return i < sprites.size() ? sprites[i] : nullptr;
}

} // namespace Quildor::Art
