#pragma once
#include <filesystem>
#include <utility>

#include "engine/core/AssetName.h"

namespace Quildor::Testing {

// Points the engine's asset root at `root` for the life of the object; the previous root comes
// back afterwards.
class AssetRootGuard {
public:
    explicit AssetRootGuard(std::filesystem::path root) : previous(Engine::AssetRoot()) {
        Engine::SetAssetRoot(std::move(root));
    }
    ~AssetRootGuard() { Engine::SetAssetRoot(std::move(previous)); }
    AssetRootGuard(const AssetRootGuard&) = delete;
    AssetRootGuard& operator=(const AssetRootGuard&) = delete;

private:
    std::filesystem::path previous;
};

} // namespace Quildor::Testing
