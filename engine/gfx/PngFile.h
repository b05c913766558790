#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/Texture.h"

namespace Quildor::Engine {

// PNG reading and writing with libpng. Pixels are RGBA bytes, rows bottom-up as textures keep
// them (the file itself stores them top-down).
class PngFile {
public:
    // Reads any PNG (palette, grey, 16-bit, interlaced) as RGBA. Null on failure, with the reason
    // in error. Pictures larger than Texture::MaxSize on a side are refused.
    static TexturePtr Read(const std::filesystem::path& path, std::string& error);
    static TexturePtr ReadMemory(const std::vector<std::uint8_t>& data, std::string& error);

    // Writes width * height RGBA pixels given bottom-up, at compression level 1.
    static bool Write(const std::filesystem::path& path, int width, int height,
                      const std::vector<std::uint8_t>& rgbaBottomUp, std::string& error);
    static bool Write(const std::filesystem::path& path, const Texture& texture, std::string& error);
};

} // namespace Quildor::Engine
