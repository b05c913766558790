#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/SceneObject.h"

namespace Quildor::Engine {

// The set of scene objects that the renderer draws: it owns the top-level objects and keeps
// destroyed subtrees until Collect, which the frame loop calls once per frame after drawing.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new object under parent, or at the top level when parent is null.
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);

    size_t RootCount() const { return roots.size(); }
    SceneObject& Root(size_t i) const { return *roots[i]; }

    // Frees the objects destroyed since the last call.
    void Collect() { graveyard.clear(); }
    size_t PendingDestroyed() const { return graveyard.size(); }

private:
    friend class SceneObject;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::unique_ptr<SceneObject>> graveyard;
};

} // namespace Quildor::Engine
