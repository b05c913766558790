#pragma once
#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"

namespace Quildor::Arena {

using Engine::Color;
using Engine::SpritePtr;

// The festival watchtower and the heap of rubble painted in code for towers and ruins that have no
// authored picture. Sprites are 48 pixels per tile; a tower's pivot is the centre of its plinth's
// top face, a ruin's the middle of its slab.
class TowerArt {
public:
    static SpritePtr MakeTower(bool captain, Color team);
    static SpritePtr MakeRubble(bool captain);
};

} // namespace Quildor::Arena
