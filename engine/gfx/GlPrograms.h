#pragma once
#include <array>

#include "engine/core/Result.h"
#include "engine/gfx/Material.h"

namespace Quildor::Engine {

// The sprite shader programs of the GL ES 3.0 renderer, one per blend kind, with their uniform
// locations. Needs a current context; the programs are deleted with it.
class GlPrograms {
public:
    struct Program {
        unsigned id = 0;
        int row0 = -1, row1 = -1; // the view-projection rows
        int texture = -1;
        int texel = -1; // Outline: size of one texel in texture coordinates
        int outlineColor = -1;
        int outlineWidth = -1;
    };

    // A failure carries the compiler's or linker's message when a program does not build.
    Result<> Build();
    ~GlPrograms();

    const Program& For(BlendKind kind) const { return programs[static_cast<size_t>(kind)]; }

    // Points the programs' inputs (position, texture coordinates, tint) of the bound vertex array
    // at the SpriteVertex fields of the bound array buffer, and turns them on.
    static void SpriteVertexLayout();

private:
    std::array<Program, 5> programs{};
};

} // namespace Quildor::Engine
