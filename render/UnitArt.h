#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/ClipArt.h"

namespace Quildor::Art {

// The art of one unit or captain: its size, layer, flying height, the attack timing the rendering
// bench uses, and its clips.
struct UnitArt {
    std::string id;
    float tiles = 1.2f;           // body size in tiles (times the view's unit scale when drawn)
    std::string layer = "ground"; // "air" marks a flyer
    float fly = 0;                // flying height in tiles
    bool building = false;
    int periodTicks = 0; // attack period; 0 takes the attack clip's duration
    int hitTick = 0;
    std::vector<ClipArt> clips;

    // The first clip of that name (exact comparison), or null.
    const ClipArt* Get(std::string_view name) const;
    bool IsAir() const { return layer == "air"; }
};

using UnitArtPtr = std::shared_ptr<const UnitArt>;

} // namespace Quildor::Art
