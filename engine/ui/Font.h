#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/IAssetLoader.h"

namespace Quildor::Engine::Ui {

// A font file's bytes (TrueType or OpenType) with a name. A font is plain data: the text engine
// opens it when a label first uses it. Glyphs it lacks come from the stock font; a bold style it
// has no face for is made by thickening its outlines.
class Font {
public:
    Font(std::string name, std::vector<std::uint8_t> bytes);

    // The font resource `name` ("Fonts/QuildorDisplay") through the asset loader; null when the
    // loader has no such font or the bytes are not a font FreeType can open.
    static std::shared_ptr<const Font> Load(IAssetLoader& loader, std::string_view name);
    // A font file; null when it cannot be read or opened.
    static std::shared_ptr<const Font> FromFile(const std::filesystem::path& path);

    const std::string& Name() const { return name; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    // Process-unique, so caches can key on the font without holding it.
    std::uint64_t Id() const { return id; }

    // Where the stock font (DejaVu Sans, package fonts-dejavu-core) is looked for.
    static std::filesystem::path StockFolder();

private:
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t id;
};

using FontPtr = std::shared_ptr<const Font>;

} // namespace Quildor::Engine::Ui
