#pragma once
#include <utility>

#include "engine/gfx/Vec2.h"

namespace Quildor::Art {

// The facing rule: a facing vector on screen becomes one of the five stored directions and
// whether to flip it horizontally (left-facing directions are the right-facing ones mirrored).
class Facing {
public:
    // (stored direction 0..4, flip); a facing of (almost) zero length faces the viewer.
    static std::pair<int, bool> Pick(Engine::Vec2 facing);
};

} // namespace Quildor::Art
