#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/Color.h"

namespace Quildor::Engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An RGBA picture of 8 bits per channel whose pixels stay on the CPU side, so that every picture
// the game makes in code can be checked as bytes. Rows run bottom-up: pixel (x, y) is at byte
// 4 * (x + y * width) and row 0 is the bottom of the picture on screen. The renderer uploads a
// texture the first time it draws it and again whenever its version has moved on.
//
// A texture whose pixels were released (a video target between clips) keeps its size but holds no
// storage: it reads as transparent black, draws nothing, and the renderer gives its driver copy
// back. The next write brings fresh transparent storage.
class Texture {
public:
    // A new texture, every pixel transparent black. Sizes are clamped to 1..MaxSize.
    Texture(int width, int height, FilterMode filter = FilterMode::Bilinear, WrapMode wrap = WrapMode::Clamp);

    static constexpr int MaxSize = 8192;

    // The stock 4 by 4 opaque white texture (one shared instance).
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width; }
    int Height() const { return height; }
    FilterMode Filter() const { return filter; }
    WrapMode Wrap() const { return wrap; }
    void SetFilter(FilterMode f);
    void SetWrap(WrapMode w);

    // Colours go through ToByte (clamped, rounded half to even). Out-of-range pixels are ignored
    // when written and read as transparent black.
    void SetPixel(int x, int y, Color c);
    void SetPixelBytes(int x, int y, std::array<std::uint8_t, 4> rgba);
    std::array<std::uint8_t, 4> PixelBytes(int x, int y) const;
    Color GetPixel(int x, int y) const;

    // Width * height * 4 bytes, or none while the pixels are released.
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    // Direct access for bulk writers (always width * height * 4 bytes, storage brought back when it
    // was released); call MarkChanged afterwards.
    std::vector<std::uint8_t>& MutableBytes();
    void MarkChanged() { ++version; }

    // Frees the pixel storage (and, at its next sweep, the renderer's copy) while the texture object
    // lives on for later use.
    void ReleasePixels();
    bool HasPixels() const { return !bytes.empty(); }

    // Exchanges the pixel storage with a buffer of exactly width * height * 4 bytes, as a video
    // frame arrives without a copy; the buffer then holds the previous pixels (empty when they
    // were released). False, and nothing changes, for a buffer of another size.
    bool SwapPixels(std::vector<std::uint8_t>& other);

    // A process-unique identity and a counter that moves on with every change of pixels or
    // sampling; the renderer keys its uploads on both.
    std::uint64_t Id() const { return id; }
    std::uint64_t Version() const { return version; }

    // 64-bit FNV-1a over the width, height and pixel bytes: a compact fingerprint of the picture.
    std::uint64_t ContentHash() const;

private:
    int width;
    int height;
    FilterMode filter;
    WrapMode wrap;
    std::vector<std::uint8_t> bytes;
    std::uint64_t id;
    std::uint64_t version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace Quildor::Engine
