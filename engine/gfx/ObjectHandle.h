#pragma once
#include <memory>

namespace Quildor::Engine {

class SceneObject;
class SpriteRenderer;

// A weak reference to a scene object: it answers null once the object has been destroyed, so
// that lists of objects (free lists, pools) can skip the ones that are gone.
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(std::weak_ptr<void> token, SceneObject* object) : token(std::move(token)), object(object) {}

    SceneObject* Get() const { return token.expired() ? nullptr : object; }
    // The object's sprite renderer, or null when the object is gone or has none.
    SpriteRenderer* Renderer() const;
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    SceneObject* operator->() const { return Get(); }

private:
    std::weak_ptr<void> token;
    SceneObject* object = nullptr;
};

} // namespace Quildor::Engine
