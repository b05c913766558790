#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/SpriteRenderer.h"

namespace Quildor::Engine {

// One corner of a drawn quad: world position, texture coordinates (0..1, v up from the texture's
// bottom row) and the tint as bytes.
struct SpriteVertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

// Turns sprite renderers into quads in world space (four vertices per quad: bottom-left,
// bottom-right, top-right, top-left in the sprite's own frame), CPU side, so that the drawn
// geometry of every mode can be checked without a display.
class SpriteMesh {
public:
    // Tiled mode never emits more quads than this for one renderer.
    static constexpr int MaxTiles = 16384;

    // Appends the quads of renderer r drawn with the world transform m; returns how many.
    static int Append(const SpriteRenderer& r, const Affine2& m, std::vector<SpriteVertex>& out);

    // The 16-bit indices that draw `quads` quads of four vertices each, as Append lays them out, as
    // two triangles a quad (corners 0 1 2 and 0 2 3); 16384 quads at most reach every index.
    static std::vector<std::uint16_t> QuadIndices(size_t quads);
};

} // namespace Quildor::Engine
