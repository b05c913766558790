#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "render/IUnitArtSource.h"
#include "render/UnitRegistry.h"

namespace Quildor::Art {

// Unit art read from a folder of resources: "Units/<id>.json" with its sheets as PNG files
// ("UnitSheets/oni" is "UnitSheets/oni.png"), and the registry "UnitRegistry.json". Every name is
// checked before it becomes a path. Nothing is shared between loads, so background loads run on
// their own thread while the main thread goes on.
class UnitArtFolder : public IUnitArtSource {
public:
    explicit UnitArtFolder(std::filesystem::path root) : root(std::move(root)) {}

    UnitArtPtr Load(std::string_view id) override;
    std::future<UnitArtPtr> Start(std::string_view id) override;
    // The registry, or nothing when it is missing or unreadable.
    std::optional<UnitRegistry> LoadRegistry();

    // Resource files larger than this are refused.
    static constexpr std::uintmax_t MaxTextBytes = 4 << 20;

private:
    std::optional<std::string> ReadText(const std::string& name) const;

    std::filesystem::path root;
};

} // namespace Quildor::Art
