#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/SpriteMesh.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Engine::Ui {

// One step of drawing a panel: a run of quads with one texture, or a clip shape (non-overlapping
// quads) pushed or popped.
struct DrawCommand {
    enum class Kind : std::uint8_t { Quads, PushClip, PopClip };
    Kind Type = Kind::Quads;
    TexturePtr Texture;
    std::uint32_t First = 0; // vertex index
    std::uint32_t Count = 0; // vertices, four per quad
};

// What a panel draws in a frame, CPU side, in panel units (y down): so that the drawing can be
// checked without a display, and handed to the renderer in one go.
class DrawStream {
public:
    std::vector<SpriteVertex> Vertices;
    std::vector<DrawCommand> Commands;

    void Clear() {
        Vertices.clear();
        Commands.clear();
        open = false;
    }
    // Room for n quads drawn with the texture (joining the last run when it has the same one).
    SpriteVertex* AddQuads(const TexturePtr& texture, size_t quads);
    // A clip shape's quads; returns where its vertices start, for the matching pop.
    std::uint32_t PushClip(const SpriteVertex* vertices, size_t count);
    void PopClip(std::uint32_t first, std::uint32_t count);
    size_t QuadCount() const;

private:
    bool open = false; // the last command is a quad run that may grow
};

} // namespace Quildor::Engine::Ui
