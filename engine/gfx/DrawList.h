#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/Scene.h"
#include "engine/gfx/SpriteRenderer.h"

namespace Quildor::Engine {

struct DrawItem {
    int order;
    std::uint64_t serial;
    const SpriteRenderer* renderer;
    Affine2 world;
};

// The renderers of a scene that will be drawn this frame, in drawing order: every enabled
// renderer with a sprite whose object is active in the hierarchy, sorted by sorting order and,
// for equal orders, by creation.
class DrawList {
public:
    void Collect(const Scene& scene);
    const std::vector<DrawItem>& Items() const { return items; }

private:
    void Visit(const SceneObject& o, const Affine2& parent);
    std::vector<DrawItem> items;
};

} // namespace Quildor::Engine
