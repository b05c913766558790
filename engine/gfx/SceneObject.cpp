/*
 * Maintains the ownership tree of scene objects and their transforms. A live object sits in one
 * owning list, its parent's children or the scene's roots; reparenting and destruction both take
 * it out through DetachSelf and hand it to another list. World values are not cached: they are
 * worked out along the parent chain at each call, and the world setters undo that chain to find
 * the local values.
 */
#include "engine/gfx/SceneObject.h"

#include <algorithm>

#include "engine/gfx/Scene.h"
#include "engine/gfx/SpriteRenderer.h"

namespace Quildor::Engine {

SpriteRenderer* ObjectHandle::Renderer() const {
    SceneObject* o = Get();
    return o ? o->Renderer() : nullptr;
}

SceneObject::SceneObject(Key, Scene& scene, std::string name) : scene(&scene), name(std::move(name)) {}

// Defaulted here, where SpriteRenderer is a complete type, as its unique_ptr needs.
SceneObject::~SceneObject() = default;

SceneObject& SceneObject::CreateChild(std::string childName) {
    auto child = std::make_unique<SceneObject>(Key{}, *scene, std::move(childName));
    child->parent = this;
    // A child made under a destroyed object starts out destroyed, so its handles answer null too.
    if (destroyed) child->MarkDestroyed();
    children.push_back(std::move(child));
    return *children.back();
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (const auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

std::unique_ptr<SceneObject> SceneObject::DetachSelf() {
    auto& list = parent ? parent->children : scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr; // already in the graveyard
    // Ownership moves out before the erase, which would otherwise delete this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    return self;
}

bool SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent) return true;
    if (newParent) {
        if (newParent->scene != scene || newParent->destroyed) return false;
        for (const SceneObject* p = newParent; p; p = p->parent)
            if (p == this) return false;
    }
    if (destroyed) return false;
    // Read while the old parent chain is still in place; the setters below solve against the new
    // one.
    Vec3 worldPos = WorldPosition();
    float worldRot = WorldRotation();
    std::unique_ptr<SceneObject> self = DetachSelf();
    if (!self) return false;
    parent = newParent;
    (newParent ? newParent->children : scene->roots).push_back(std::move(self));
    if (keepWorld) {
        SetWorldPosition(worldPos);
        SetWorldRotation(worldRot);
    }
    return true;
}

bool SceneObject::ActiveInTree() const {
    for (const SceneObject* p = this; p; p = p->parent)
        if (!p->active || p->destroyed) return false;
    return true;
}

// Dropping the token expires the object's handles. Descendants stay attached but have tokens of
// their own, so the marking must reach them too.
void SceneObject::MarkDestroyed() {
    destroyed = true;
    token.reset();
    for (auto& c : children) c->MarkDestroyed();
}

void SceneObject::Destroy() {
    if (destroyed) return;
    MarkDestroyed();
    if (auto self = DetachSelf()) scene->graveyard.push_back(std::move(self));
}

Affine2 SceneObject::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Ancestors multiply on the left, nearest first, so the local transform applies before the
    // parent's.
    for (const SceneObject* p = parent; p; p = p->parent) m = p->LocalMatrix() * m;
    return m;
}

Vec3 SceneObject::WorldPosition() const {
    Vec2 xy = parent ? parent->WorldMatrix().Apply(position.XY()) : position.XY();
    float z = position.z;
    for (const SceneObject* p = parent; p; p = p->parent) z += p->position.z;
    return {xy.x, xy.y, z};
}

void SceneObject::SetWorldPosition(Vec3 p) {
    if (!parent) {
        position = p;
        return;
    }
    Vec2 local = parent->WorldMatrix().Inverse().Apply(p.XY());
    float z = p.z;
    // Undoes the sum in WorldPosition: world z 10 under ancestors at 2 and 3 is stored as 5.
    for (const SceneObject* q = parent; q; q = q->parent) z -= q->position.z;
    position = {local.x, local.y, z};
}

float SceneObject::WorldRotation() const {
    float r = rotation;
    for (const SceneObject* p = parent; p; p = p->parent) r += p->rotation;
    return r;
}

void SceneObject::SetWorldRotation(float radians) {
    // A world rotation of 1.5 under a parent at 0.5 is stored as 1.0.
    rotation = radians - (parent ? parent->WorldRotation() : 0.0f);
}

SpriteRenderer& SceneObject::AddSpriteRenderer() {
    if (!renderer) renderer = std::make_unique<SpriteRenderer>(*this);
    return *renderer;
}

} // namespace Quildor::Engine
