/*
 * Turns raw bytes from the asset loader or from a file into shared Font objects, testing on both
 * paths that FreeType opens them before a Font is built, and numbers each Font from one atomic
 * counter.
 */
#include "engine/ui/Font.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/ui/FreeTypeText.h"

namespace Quildor::Engine::Ui {
namespace {
std::uint64_t NextId() {
    // Counting starts at 1, which leaves 0 free: FreeTypeText uses it for a spec that names no
    // font.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

Font::Font(std::string name, std::vector<std::uint8_t> bytes)
    : name(std::move(name)), bytes(std::move(bytes)), id(NextId()) {}

FontPtr Font::Load(IAssetLoader& loader, std::string_view name) {
    auto bytes = loader.LoadFont(name);
    if (!bytes || !FreeTypeText::Opens(*bytes)) return nullptr;
    return std::make_shared<const Font>(std::string(name), std::move(*bytes));
}

FontPtr Font::FromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!FreeTypeText::Opens(bytes)) return nullptr;
    return std::make_shared<const Font>(path.stem().string(), std::move(bytes));
}

std::filesystem::path Font::StockFolder() {
    return "/usr/share/fonts/truetype/dejavu";
}

} // namespace Quildor::Engine::Ui
