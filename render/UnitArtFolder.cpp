/*
 * Loads unit art and the registry from a resource folder. Load and LoadRegistry fetch JSON through
 * ReadText and pass it to a new UnitArtReader, which calls back into SheetsIn for the PNG sheets
 * the text names. Both ways build paths in FileOf, which refuses unsafe names. A missing file
 * gives an empty result without a log line from here.
 */
#include "render/UnitArtFolder.h"

#include <fstream>
#include <sstream>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "engine/gfx/PngFile.h"
#include "render/UnitArtReader.h"

namespace Quildor::Art {
namespace {

std::optional<std::filesystem::path> FileOf(const std::filesystem::path& root, std::string_view name,
                                            std::string_view extension) {
    if (!Engine::IsSafeAssetName(name)) {
        Engine::Log("Quildor art: refused the unsafe resource name \"" + std::string(name.substr(0, 80)) +
                    "\"");
        return std::nullopt;
    }
    // The extension is appended as text, so a dot in the name survives: "a.b" becomes "a.b.json".
    return root / (std::string(name) + std::string(extension));
}

UnitArtReader::TextureReader SheetsIn(std::filesystem::path root) {
    // The callback owns its copy of the folder, so it does not depend on the object that made it.
    return [root = std::move(root)](std::string_view name) -> Engine::TexturePtr {
        auto path = FileOf(root, name, ".png");
        // The error_code overload reports a file system failure as false instead of throwing.
        std::error_code ec;
        if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
        Engine::Result<Engine::TexturePtr> read = Engine::PngFile::Read(*path);
        if (!read) {
            Engine::Log("Quildor art: cannot read " + std::string(name) + ".png: " + read.Error());
            return nullptr;
        }
        return std::move(read).Value();
    };
}

} // namespace

std::optional<std::string> UnitArtFolder::ReadText(const std::string& name) const {
    auto path = FileOf(root, name, ".json");
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(*path, ec);
    // Checked before any reading, so an oversized file is never brought into memory; exactly 4 MiB
    // still passes.
    if (ec || size > MaxTextBytes) {
        Engine::Log("Quildor art: " + name + ".json is too large or unreadable, skipped");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file gives an empty string, which is left for the JSON parser to refuse.
    text << in.rdbuf();
    return text.str();
}

UnitArtPtr UnitArtFolder::Load(std::string_view id) {
    if (id.empty()) return nullptr;
    const std::string name = "Units/" + std::string(id);
    auto text = ReadText(name);
    if (!text) return nullptr;
    // The reader and its texture cache last for this load only, so units loaded separately do not
    // share textures.
    UnitArtReader reader(SheetsIn(root));
    return reader.ReadUnit(*text, name, id);
}

std::future<UnitArtPtr> UnitArtFolder::Start(std::string_view id) {
    // The worker has its own copy of the folder and the id, and touches nothing else.
    return std::async(std::launch::async,
                      [root = root, id = std::string(id)] { return UnitArtFolder(root).Load(id); });
}

std::optional<UnitRegistry> UnitArtFolder::LoadRegistry() {
    auto text = ReadText("UnitRegistry");
    if (!text) return std::nullopt;
    UnitArtReader reader(SheetsIn(root));
    return reader.ReadRegistry(*text, "UnitRegistry");
}

} // namespace Quildor::Art
