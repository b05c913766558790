#include "engine/gfx/Scene.h"

namespace Quildor::Engine {

Scene::~Scene() {
    // Children hold no pointers back into the lists, so plain destruction order is enough; clear
    // the graveyard first so destroyed subtrees go before the live ones they were cut from.
    graveyard.clear();
    roots.clear();
}

SceneObject& Scene::Create(std::string name, SceneObject* parent) {
    if (parent && &parent->OwnerScene() == this) return parent->CreateChild(std::move(name));
    roots.push_back(std::make_unique<SceneObject>(SceneObject::Key{}, *this, std::move(name)));
    return *roots.back();
}

} // namespace Quildor::Engine
