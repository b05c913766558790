#pragma once
#include <filesystem>
#include <string>

#include "tests/support/AssetRootGuard.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {

// A fresh assets folder for one test, made the engine's asset root while it lives; the previous
// root comes back and the folder goes afterwards.
class TempAssets {
public:
    TempAssets() : folder("quildor-assets"), guard(folder.Path()) {}

    const std::filesystem::path& Root() const { return folder.Path(); }
    // The path for a file of the folder ("Sfx/tick.wav"), its own folders made.
    std::filesystem::path File(const std::string& name) const {
        auto path = Root() / name;
        std::filesystem::create_directories(path.parent_path());
        return path;
    }

private:
    TempFolder folder;
    AssetRootGuard guard;
};

} // namespace Quildor::Testing
