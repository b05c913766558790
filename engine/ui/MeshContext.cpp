#include "engine/ui/MeshContext.h"

#include "engine/ui/Element.h"

namespace Quildor::Engine::Ui {
namespace {

SpriteVertex Vertex(const MeshVertex& m) {
    return {m.Position.x,     m.Position.y,     m.Uv.x,           m.Uv.y,
            ToByte(m.Tint.r), ToByte(m.Tint.g), ToByte(m.Tint.b), ToByte(m.Tint.a)};
}

// The renderer draws quads as the triangles (0, 1, 2) and (0, 2, 3). Two triangles that share an
// edge make one such quad exactly; a triangle alone becomes a quad with a repeated corner.
void Triangulate(const std::vector<MeshVertex>& v, const std::vector<std::uint16_t>& idx,
                 std::vector<SpriteVertex>& out) {
    size_t tris = idx.size() / 3;
    auto valid = [&](size_t t) {
        return idx[3 * t] < v.size() && idx[3 * t + 1] < v.size() && idx[3 * t + 2] < v.size();
    };
    size_t t = 0;
    while (t < tris) {
        if (!valid(t)) {
            ++t;
            continue;
        }
        std::uint16_t a[3] = {idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]};
        if (t + 1 < tris && valid(t + 1)) {
            std::uint16_t b[3] = {idx[3 * t + 3], idx[3 * t + 4], idx[3 * t + 5]};
            // Find the shared edge (x, y): a = (x, y, u) and b = (y, x, w) in some rotation.
            for (int i = 0; i < 3; ++i) {
                std::uint16_t x = a[i], y = a[(i + 1) % 3], u = a[(i + 2) % 3];
                for (int j = 0; j < 3; ++j) {
                    std::uint16_t p = b[j], q = b[(j + 1) % 3], w = b[(j + 2) % 3];
                    if ((p == x && q == y) || (p == y && q == x)) {
                        // Quad (x, w, y, u): triangles (x, w, y) and (x, y, u).
                        for (std::uint16_t k : {x, w, y, u}) out.push_back(Vertex(v[k]));
                        t += 2;
                        goto next;
                    }
                }
            }
        }
        for (std::uint16_t k : {a[0], a[1], a[2], a[2]}) out.push_back(Vertex(v[k]));
        ++t;
    next:;
    }
}

} // namespace

MeshContext::MeshContext(const Element& element, float pixel) : element(element) {
    painter.SetPixel(pixel);
}

MeshContext::~MeshContext() = default;

Rect MeshContext::ContentRect() const {
    return element.ContentRect();
}

MeshContext::Mesh MeshContext::Allocate(size_t vertexCount, size_t indexCount, TexturePtr texture) {
    // What was stroked so far stays below the new mesh.
    auto quads = painter.TakeQuads();
    if (!quads.empty()) {
        auto strokes = std::make_unique<Allocation>();
        strokes->strokes = std::move(quads);
        allocations.push_back(std::move(strokes));
    }
    auto a = std::make_unique<Allocation>();
    a->texture = std::move(texture);
    a->vertices.resize(std::min<size_t>(vertexCount, 65536));
    a->indices.resize(indexCount);
    Mesh m{a->vertices, a->indices};
    allocations.push_back(std::move(a));
    return m;
}

std::vector<MeshContext::Part> MeshContext::TakeParts() {
    std::vector<Part> parts;
    for (auto& a : allocations) {
        Part p;
        if (!a->strokes.empty()) {
            p.vertices = std::move(a->strokes);
        } else {
            p.texture = a->texture;
            Triangulate(a->vertices, a->indices, p.vertices);
        }
        if (!p.vertices.empty()) parts.push_back(std::move(p));
    }
    auto quads = painter.TakeQuads();
    if (!quads.empty()) parts.push_back({nullptr, std::move(quads)});
    allocations.clear();
    return parts;
}

} // namespace Quildor::Engine::Ui
