/*
 * Ranks renderers by creation through an atomic counter and resolves their drawn size.
 */
#include "engine/gfx/SpriteRenderer.h"

#include <atomic>

namespace Quildor::Engine {
namespace {

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

SpriteRenderer::SpriteRenderer(SceneObject& owner) : owner(&owner), serial(NextSerial()) {}

Vec2 SpriteRenderer::GetSize() const {
    // One nonzero axis keeps the stored size: (3, 0) is returned unchanged.
    if (size.x != 0 || size.y != 0 || !sprite) return size;
    return sprite->Size();
}

} // namespace Quildor::Engine
