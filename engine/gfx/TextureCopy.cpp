/*
 * Resamples one texture over another on the CPU. CopyTexture checks that the copy can run, then
 * picks Unpack for side-by-side colour and opacity or Plain for the rest. Both have a fast path
 * for matching sizes and otherwise look up source columns from a table built once per copy and
 * source rows through Row. The version moves on only after the pixels are written.
 */
#include "engine/gfx/TextureCopy.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Quildor::Engine {
namespace {

// Source column (in texels) for each target column: the nearest texel centre of a span of
// `span` columns starting at `first`.
std::vector<int> Columns(int targetWidth, int first, int span) {
    std::vector<int> columns(static_cast<size_t>(targetWidth));
    // Doubling keeps the half-texel centre in integers. For 2 target columns over a span of 4
    // starting at 4, the offsets are 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3, giving columns 5 and 7. The
    // product is 64-bit so that it cannot overflow before the division.
    for (int x = 0; x < targetWidth; ++x)
        columns[static_cast<size_t>(x)] =
            first + static_cast<int>((static_cast<std::int64_t>(2 * x + 1) * span) / (2 * targetWidth));
    return columns;
}

// The same centre rule as Columns, for one row: 4 source rows over 2 target rows pick rows 1 and
// 3.
int Row(int targetY, int targetHeight, int sourceHeight) {
    return static_cast<int>((static_cast<std::int64_t>(2 * targetY + 1) * sourceHeight) / (2 * targetHeight));
}

// 77 + 150 + 29 = 256: white stays 255, black 0.
inline std::uint32_t Luma(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Adding 128, half of the divisor, rounds to nearest instead of down. Pure red gives (77 * 255
    // + 128) >> 8 = 77.
    return (77u * r + 150u * g + 29u * b + 128u) >> 8;
}

// One row of the common case, a target exactly one half in size: the colour half copied whole,
// then each alpha byte replaced by the grey's luma (two plain passes run faster than one mixed).
void UnpackRow(const std::uint8_t* colour, const std::uint8_t* grey, std::uint8_t* out, int width) {
    // This also copies the colour half's own alpha, so it must run before the loop that overwrites
    // those bytes.
    std::memcpy(out, colour, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* g = grey + 4 * x;
        out[4 * x + 3] = static_cast<std::uint8_t>(Luma(g[0], g[1], g[2]));
    }
}

void Unpack(const Texture& source, Texture& target) {
    const int w = target.Width(), h = target.Height();
    // An odd width gives its extra column to the grey half: 5 columns split into 2 of colour and 3
    // of grey.
    const int half = source.Width() / 2;
    const std::uint8_t* src = source.Bytes().data();
    std::uint8_t* out = target.MutableBytes().data();
    const size_t sourceRow = static_cast<size_t>(source.Width()) * 4;
    const size_t targetRow = static_cast<size_t>(w) * 4;
    // Here each target pixel has its own source column and row, so no lookup tables are needed.
    if (w == half && h == source.Height()) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = src + static_cast<size_t>(y) * sourceRow;
            UnpackRow(row, row + static_cast<size_t>(half) * 4, out + static_cast<size_t>(y) * targetRow, w);
        }
        return;
    }
    const std::vector<int> colour = Columns(w, 0, half);
    const std::vector<int> grey = Columns(w, half, source.Width() - half);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = src + static_cast<size_t>(Row(y, h, source.Height())) * sourceRow;
        std::uint8_t* o = out + static_cast<size_t>(y) * targetRow;
        for (int x = 0; x < w; ++x, o += 4) {
            const std::uint8_t* c = row + static_cast<size_t>(colour[static_cast<size_t>(x)]) * 4;
            const std::uint8_t* a = row + static_cast<size_t>(grey[static_cast<size_t>(x)]) * 4;
            o[0] = c[0];
            o[1] = c[1];
            o[2] = c[2];
            o[3] = static_cast<std::uint8_t>(Luma(a[0], a[1], a[2]));
        }
    }
}

void Plain(const Texture& source, Texture& target) {
    const int w = target.Width(), h = target.Height();
    if (w == source.Width() && h == source.Height()) {
        // Equal sizes mean equal byte counts, so assigning the whole vector keeps the target's
        // storage at its required length.
        target.MutableBytes() = source.Bytes();
        return;
    }
    const std::uint8_t* src = source.Bytes().data();
    std::uint8_t* out = target.MutableBytes().data();
    std::vector<int> columns = Columns(w, 0, source.Width());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = src + static_cast<size_t>(Row(y, h, source.Height())) * source.Width() * 4;
        std::uint8_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x, o += 4) {
            const std::uint8_t* c = row + static_cast<size_t>(columns[static_cast<size_t>(x)]) * 4;
            o[0] = c[0];
            o[1] = c[1];
            o[2] = c[2];
            o[3] = c[3];
        }
    }
}

} // namespace

bool CopyTexture(const Texture& source, Texture& target, const Material& material) {
    // The checks come before any write, which is what leaves the target unchanged on failure.
    if (!source.HasPixels() || !material.IsSupported()) return false;
    if (material.Kind() == BlendKind::AlphaPack) {
        // With one column the colour half would be zero wide and have no texel to pick.
        if (source.Width() < 2) return false;
        Unpack(source, target);
    } else {
        Plain(source, target);
    }
    // Writing through MutableBytes does not move the version, so without this call the renderer
    // would keep showing its old upload.
    target.MarkChanged();
    return true;
}

} // namespace Quildor::Engine
