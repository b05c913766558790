#pragma once
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"

namespace Quildor::Testing {

// The part of the home fixture art that shows things to win, buy and wear: chests (some with an
// opened picture, some without), the stall's cushion, a shop good, the pass's stamp, the
// captains' stage figures, lantern themes and emotes. Plain pictures painted in code, each
// recognisable in a screenshot. HomeFixtureArt writes them with the rest.
struct HomeItemArt {
    static const std::vector<std::string>& Names();
    // The picture of one name, or null for a name outside this set.
    static Engine::TexturePtr Paint(const std::string& name);

    // Chest kinds that have a picture, and those of them that also have an opened one.
    static constexpr const char* ChestKinds[] = {"taiko", "golden", "mikoshi"};
    static constexpr const char* OpenedKinds[] = {"taiko", "golden"};
    // The shop good that has a picture of its own ("goods-" + this id).
    static constexpr const char* PicturedGood = "coins-sack";
};

} // namespace Quildor::Testing
