#pragma once
#include "engine/gfx/Sprite.h"

namespace Quildor::Arena {

using Engine::Color;
using Engine::SpritePtr;

// The stock pictures that the art kit paints at construction.
class StockArt {
public:
    static SpritePtr Soft();
    static SpritePtr RingShape();
    static SpritePtr Spark();
    static SpritePtr Shadow();
    static SpritePtr Square();
    static SpritePtr Lantern();
    static SpritePtr Crown(Color fill, Color edge);
    static SpritePtr Water();
    static SpritePtr Planks();
    static SpritePtr Ground();
    static SpritePtr Zz();
};

} // namespace Quildor::Arena
