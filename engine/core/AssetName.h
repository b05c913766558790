#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace Quildor::Engine {

// Asset names come from code, but also from profile and server text ("Ui/captain-" + id), so every
// name is checked before it becomes a path: segments of letters, digits, "_", "-" and "."
// separated by single "/", no empty segment, no segment "." or "..", nothing absolute. Letters of
// both cases are allowed because the game's own folders are "Ui", "Sfx", "ArenaArt", "Cards".
bool IsSafeAssetName(std::string_view name);

// The folder that holds the application's resources. Defaults to $QUILDOR_ASSETS, else the
// "assets" folder beside the executable's parent, else "./assets".
const std::filesystem::path& AssetRoot();
void SetAssetRoot(std::filesystem::path root);

// The file for an asset name with an extension (".png", ".json", ".wav"...), or nothing for an
// unsafe name. Does not check that the file exists.
std::optional<std::filesystem::path> AssetPath(std::string_view name, std::string_view extension);

} // namespace Quildor::Engine
