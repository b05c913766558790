#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/SpriteMesh.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Painter2D.h"

namespace Quildor::Engine::Ui {

class Element;

// A vertex of a custom mesh: a position in the element's own coordinates (panel units, y down),
// texture coordinates (v up from the texture's bottom row) and a tint.
struct MeshVertex {
    Vec2 Position;
    Vec2 Uv;
    Color Tint = Color::White();
};

// What an element's mesh painter draws with: triangle meshes it fills in, and vector strokes.
// Everything it makes is kept by the element until its next repaint.
class MeshContext {
public:
    struct Mesh {
        std::span<MeshVertex> Vertices;
        std::span<std::uint16_t> Indices; // three per triangle
    };

    MeshContext(const Element& element, float pixel);
    ~MeshContext();
    MeshContext(const MeshContext&) = delete;
    MeshContext& operator=(const MeshContext&) = delete;

    const Element& Target() const { return element; }
    // The element's content box in its own coordinates.
    Rect ContentRect() const;
    // Room for a mesh drawn with the texture (null: plain colour), valid until the painter
    // returns. Indices that point past the vertices drop their triangle.
    Mesh Allocate(size_t vertexCount, size_t indexCount, TexturePtr texture = nullptr);
    Painter2D& Painter() { return painter; }

    // The painted geometry as quads (a pair of triangles that share an edge makes one quad), one
    // part per texture run. Called by the toolkit once the painter has returned.
    struct Part {
        TexturePtr texture;
        std::vector<SpriteVertex> vertices;
    };
    std::vector<Part> TakeParts();

private:
    struct Allocation {
        TexturePtr texture;
        std::vector<MeshVertex> vertices;
        std::vector<std::uint16_t> indices;
        std::vector<SpriteVertex> strokes; // quads stroked before this point, kept in order
    };
    const Element& element;
    std::vector<std::unique_ptr<Allocation>> allocations;
    Painter2D painter;
};

} // namespace Quildor::Engine::Ui
