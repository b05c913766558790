/*
 * Stores a picture as CPU bytes and counts its changes so that a cached copy can be recognised as
 * stale. Pixel storage is either empty, after a release, or exactly width * height * 4 bytes, and
 * the writers restore it on demand through MutableBytes. Reads never allocate.
 */
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <atomic>

namespace Quildor::Engine {
namespace {

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// The byte count uses this->width and this->height, the clamped members, not the raw parameters.
// This relies on both being declared before bytes, since members initialise in declaration order.
Texture::Texture(int width, int height, FilterMode filter, WrapMode wrap)
    : width(std::clamp(width, 1, MaxSize)), height(std::clamp(height, 1, MaxSize)), filter(filter),
      wrap(wrap), bytes(static_cast<size_t>(this->width) * static_cast<size_t>(this->height) * 4, 0),
      id(NextId()) {}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(4, 4);
        std::fill(t->bytes.begin(), t->bytes.end(), std::uint8_t{255});
        return t;
    }();
    return white;
}

void Texture::SetFilter(FilterMode f) {
    // Setting the current value again leaves the version alone, which avoids a needless upload.
    if (f != filter) ++version;
    filter = f;
}

void Texture::SetWrap(WrapMode w) {
    if (w != wrap) ++version;
    wrap = w;
}

void Texture::SetPixel(int x, int y, Color c) {
    SetPixelBytes(x, y, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

std::vector<std::uint8_t>& Texture::MutableBytes() {
    if (bytes.empty()) bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return bytes;
}

void Texture::ReleasePixels() {
    if (bytes.empty()) return;
    // Swapping with a temporary hands the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(bytes);
    ++version;
}

bool Texture::SwapPixels(std::vector<std::uint8_t>& other) {
    // Only the incoming buffer's size is checked, so a released texture can take a frame directly
    // without first allocating zeroed storage.
    if (other.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    bytes.swap(other);
    ++version;
    return true;
}

void Texture::SetPixelBytes(int x, int y, std::array<std::uint8_t, 4> rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    MutableBytes();
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    std::copy(rgba.begin(), rgba.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
    ++version;
}

std::array<std::uint8_t, 4> Texture::PixelBytes(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || bytes.empty()) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

Color Texture::GetPixel(int x, int y) const {
    auto p = PixelBytes(x, y);
    return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
}

std::uint64_t Texture::ContentHash() const {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](std::uint8_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // The size goes in first, lowest byte first, so blank 2 by 8 and 4 by 4 pictures hash
    // different input although their pixel bytes match.
    for (int v : {width, height})
        for (int s = 0; s < 32; s += 8) add(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> s));
    for (std::uint8_t v : bytes) add(v);
    return h;
}

} // namespace Quildor::Engine
