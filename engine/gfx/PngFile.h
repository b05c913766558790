#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Result.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Engine {

// PNG reading and writing with libpng. Pixels are RGBA bytes, rows bottom-up as textures keep
// them (the file itself stores them top-down).
class PngFile {
public:
    // Reads any PNG (palette, grey, 16-bit, interlaced) as RGBA. Pictures larger than
    // Texture::MaxSize on a side are refused.
    static Result<TexturePtr> Read(const std::filesystem::path& path);
    static Result<TexturePtr> ReadMemory(const std::vector<std::uint8_t>& data);

    // Writes width * height RGBA pixels given bottom-up, at compression level 1.
    static Result<> Write(const std::filesystem::path& path, int width, int height,
                          const std::vector<std::uint8_t>& rgbaBottomUp);
    static Result<> Write(const std::filesystem::path& path, const Texture& texture);
};

} // namespace Quildor::Engine
