/*
 * Checks asset names and joins them to one process-wide root folder. AssetPath runs the name check
 * before it builds a path, and reads the root through Root, the same variable that SetAssetRoot
 * replaces.
 */
#include "engine/core/AssetName.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Quildor::Engine {
namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

std::filesystem::path DefaultRoot() {
    if (const char* env = std::getenv("QUILDOR_ASSETS"); env && *env) return env;
    // The build puts executables in build/<folder>/; the assets folder sits at the source root.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's own folder and takes the nearest "assets": for
        // /src/build/game/app it tries /src/build/game, /src/build and /src, and stops before the
        // filesystem root.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
        }
    }
    return "assets";
}

std::filesystem::path& Root() {
    static std::filesystem::path root = DefaultRoot();
    return root;
}

} // namespace

bool IsSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // The bound includes name.size() so that a trailing slash is seen as an empty last segment:
    // "Ui/" comes round with start at 3 and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (!IsNameChar(c)) return false;
        start = end + 1;
    }
    return true;
}

const std::filesystem::path& AssetRoot() {
    return Root();
}

void SetAssetRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

std::optional<std::filesystem::path> AssetPath(std::string_view name, std::string_view extension) {
    if (!IsSafeAssetName(name)) return std::nullopt;
    std::string file(name);
    // Appended as text, so a dot in the name survives: "v1.2" with ".png" gives "v1.2.png".
    file += extension;
    return Root() / file;
}

} // namespace Quildor::Engine
