/*
 * Finds effects by linear search and gathers unit art; a non-empty `units` list, even one holding
 * nulls, is returned as it is and nothing is loaded.
 */
#include "render/UnitRegistry.h"

#include "render/IUnitArtSource.h"

namespace Quildor::Art {

Engine::SpritePtr UnitRegistry::Effect(std::string_view name) const {
    for (const auto& s : effects)
        if (s && s->Name() == name) return s;
    return nullptr;
}

std::vector<UnitArtPtr> UnitRegistry::LoadAll(IUnitArtSource& source) const {
    if (!units.empty()) return units;
    std::vector<UnitArtPtr> out;
    for (const auto& id : unitIds)
        if (UnitArtPtr art = source.Load(id)) out.push_back(std::move(art));
    return out;
}

} // namespace Quildor::Art
