/*
 * Vertices pile up in one buffer while commands record ranges of it, and neighbouring quad runs
 * with the same texture merge until a clip command closes the run.
 */
#include "engine/ui/DrawStream.h"

namespace Quildor::Engine::Ui {

SpriteVertex* DrawStream::AddQuads(const TexturePtr& texture, size_t quads) {
    auto first = static_cast<std::uint32_t>(Vertices.size());
    Vertices.resize(Vertices.size() + quads * 4);
    // Two quads and then three with one texture become one command with Count 20.
    if (open && !Commands.empty() && Commands.back().Texture == texture) {
        Commands.back().Count += static_cast<std::uint32_t>(quads * 4);
    } else {
        Commands.push_back({DrawCommand::Kind::Quads, texture, first, static_cast<std::uint32_t>(quads * 4)});
        open = true;
    }
    // The pointer holds until Vertices next grows, so fill the quads before adding more or pushing
    // a clip.
    return Vertices.data() + first;
}

std::uint32_t DrawStream::PushClip(const SpriteVertex* v, size_t count) {
    auto first = static_cast<std::uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), v, v + count);
    Commands.push_back({DrawCommand::Kind::PushClip, nullptr, first, static_cast<std::uint32_t>(count)});
    open = false;
    return first;
}

void DrawStream::PopClip(std::uint32_t first, std::uint32_t count) {
    Commands.push_back({DrawCommand::Kind::PopClip, nullptr, first, count});
    open = false;
}

size_t DrawStream::QuadCount() const {
    size_t n = 0;
    for (const auto& c : Commands)
        if (c.Type == DrawCommand::Kind::Quads) n += c.Count / 4;
    return n;
}

} // namespace Quildor::Engine::Ui
