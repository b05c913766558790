/*
 * Stores a material's blend kind, name and support flag, and builds the shared default material
 * the first time it is asked for.
 */
#include "engine/gfx/Material.h"

#include <utility>

namespace Quildor::Engine {

Material::Material(BlendKind kind, std::string name, bool supported)
    : kind(kind), name(std::move(name)), supported(supported) {}

const std::shared_ptr<const Material>& Material::Default() {
    static const std::shared_ptr<const Material> material =
        std::make_shared<const Material>(BlendKind::Alpha, "Sprites/Default");
    return material;
}

} // namespace Quildor::Engine
