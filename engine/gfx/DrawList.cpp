/*
 * Walks the scene tree depth first, multiplying each parent's transform into its children's, and
 * sorts the sprites it finds into one flat drawing order.
 */
#include "engine/gfx/DrawList.h"

#include <algorithm>

namespace Quildor::Engine {

void DrawList::Collect(const Scene& scene) {
    items.clear();
    for (size_t i = 0; i < scene.RootCount(); ++i) Visit(scene.Root(i), Affine2::Identity());
    // std::sort is not stable, so the serial settles equal orders; without it they could swap
    // between frames.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.serial < b.serial;
    });
}

void DrawList::Visit(const SceneObject& o, const Affine2& parent) {
    // Ends the descent here, so the children of an inactive or destroyed object are left out too.
    if (!o.Active() || o.Destroyed()) return;
    Affine2 world = parent * o.LocalMatrix();
    if (const SpriteRenderer* r = o.Renderer(); r && r->Enabled && r->GetSprite())
        items.push_back({r->SortingOrder, r->Serial(), r, world});
    for (size_t i = 0; i < o.ChildCount(); ++i) Visit(o.Child(i), world);
}

} // namespace Quildor::Engine
