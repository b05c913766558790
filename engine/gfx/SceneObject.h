#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/ObjectHandle.h"
#include "engine/gfx/Vec3.h"

namespace Quildor::Engine {

class Scene;
class SpriteRenderer;

// A node of the scene: a name, a parent, a 2D transform (local position, a rotation in radians
// counter-clockwise about the view axis, a local scale), an active flag and optionally a sprite
// renderer. Parents own their children; the scene owns the roots. Made only through
// Scene::Create or CreateChild.
class SceneObject {
    struct Key {};

public:
    SceneObject(Key, Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    Scene& OwnerScene() const { return *scene; }

    SceneObject* Parent() const { return parent; }
    SceneObject& CreateChild(std::string childName);
    size_t ChildCount() const { return children.size(); }
    SceneObject& Child(size_t i) const { return *children[i]; }
    // The first direct child of that name, or null.
    SceneObject* FindChild(std::string_view childName) const;
    // Moves this object under another parent (null: to the scene's top level), keeping its local
    // transform or, with keepWorld, its world position and rotation. Refused (false) for a parent
    // in another scene, a destroyed parent, or this object or one of its descendants.
    bool SetParent(SceneObject* newParent, bool keepWorld = false);

    bool Active() const { return active; }
    void SetActive(bool on) { active = on; }
    // Active and every ancestor active: only then is anything under it drawn.
    bool ActiveInTree() const;

    // Destroys this object and everything under it: handles answer null at once, nothing of it is
    // drawn any more, and the memory is reclaimed at the scene's next Collect (so a pointer held
    // during the current frame stays valid until then).
    void Destroy();
    bool Destroyed() const { return destroyed; }
    ObjectHandle Handle() const { return {token, const_cast<SceneObject*>(this)}; }

    Vec3 LocalPosition() const { return position; }
    void SetLocalPosition(Vec3 p) { position = p; }
    float LocalRotation() const { return rotation; }
    void SetLocalRotation(float radians) { rotation = radians; }
    Vec3 LocalScale() const { return scale; }
    void SetLocalScale(Vec3 s) { scale = s; }

    Affine2 LocalMatrix() const { return Affine2::Trs(position.XY(), rotation, scale.XY()); }
    Affine2 WorldMatrix() const;
    // World z is the sum of the local z along the chain.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    // The sum of the rotations along the chain.
    float WorldRotation() const;
    void SetWorldRotation(float radians);

    // The sprite renderer, made on first call.
    SpriteRenderer& AddSpriteRenderer();
    SpriteRenderer* Renderer() const { return renderer.get(); }

private:
    friend class Scene;
    void MarkDestroyed();
    std::unique_ptr<SceneObject> DetachSelf();

    Scene* scene;
    std::string name;
    SceneObject* parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::unique_ptr<SpriteRenderer> renderer;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Vec3 position{};
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    bool active = true;
    bool destroyed = false;
};

} // namespace Quildor::Engine
