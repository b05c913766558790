#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "render/FlipbookArt.h"
#include "render/UnitArt.h"

namespace Quildor::Art {

class IUnitArtSource;

// The catalogue of unit and effect art: the ids of every unit art, units placed directly in it
// (the fall-back when "Units/" + id is missing), the effect pictures by name and the flipbooks.
struct UnitRegistry {
    std::vector<std::string> unitIds;
    std::vector<UnitArtPtr> units;
    std::vector<Engine::SpritePtr> effects;
    std::vector<FlipbookArt> flipbooks;

    // The first effect picture of that name, or null.
    Engine::SpritePtr Effect(std::string_view name) const;
    // `units` when there are any; otherwise every id of `unitIds` loaded now, in order, skipping
    // those that load nothing (the registry itself is left as it is).
    std::vector<UnitArtPtr> LoadAll(IUnitArtSource& source) const;
};

} // namespace Quildor::Art
