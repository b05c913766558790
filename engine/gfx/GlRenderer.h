#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/GlPrograms.h"
#include "engine/gfx/SpriteMesh.h"

namespace Quildor::Engine {

// The batched sprite renderer on OpenGL ES 3.0. Quads are built on the CPU in world space and
// drawn in sorting order; consecutive quads that share a texture and a material go out in one
// draw call. Textures are uploaded the first time they are drawn and again after they change.
// Needs a current GL ES 3.0 context (GlWindow) for its whole life.
class GlRenderer {
    struct Key {};

public:
    explicit GlRenderer(Key) {}
    // The renderer on the current context; a failure says what is missing.
    static Result<std::unique_ptr<GlRenderer>> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Every blend kind runs on GL ES 3.0.
    static bool Supports(BlendKind) { return true; }

    // Clears to the camera's background and draws the scene into the current framebuffer, whose
    // size is the camera's viewport.
    void Render(const Scene& scene, const Camera& camera);

    // The lower level that Render uses and other drawers (the UI) can share: a frame with a
    // projection from world (or panel) coordinates to device coordinates, quads (four vertices
    // each) submitted in drawing order, and a final flush.
    void Begin(const Affine2& projection, int width, int height, std::optional<Color> clear);
    void Submit(const TexturePtr& texture, const Material& material, const SpriteVertex* vertices,
                size_t count);
    void End();

    // Clipping for drawers that nest clips (the UI): the quads given to PushClip are drawn into the
    // stencil buffer only, and what is submitted afterwards shows only where they and every clip
    // pushed before them cover. PopClip takes the same quads and undoes their push. Clips end
    // with the frame; the framebuffer needs a stencil buffer (GlWindow makes one).
    void PushClip(const SpriteVertex* vertices, size_t count);
    void PopClip(const SpriteVertex* vertices, size_t count);
    int ClipDepth() const { return clipDepth; }

    // RGBA bytes of a rectangle of the framebuffer, rows bottom-up.
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) const;
    // The framebuffer as a PNG at compression level 1.
    Result<> SaveScreenshot(const std::filesystem::path& path, int width, int height) const;

    struct Stats {
        int DrawCalls = 0; // clip shapes drawn into the stencil count too
        int Quads = 0;
        int Uploads = 0;
        std::size_t TextureBytes = 0; // held by the driver for live textures
    };
    const Stats& LastFrame() const { return last; }

private:
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        unsigned name = 0;
        std::uint64_t version = 0;
        std::size_t bytes = 0;
    };
    bool Continues(const TexturePtr& texture, const Material& material) const;
    unsigned Bind(const TexturePtr& texture);
    void Flush();
    // Gives back the driver copies of textures that are gone or whose pixels were released.
    void ReleaseDeadTextures();
    std::unordered_map<std::uint64_t, GpuTexture>::iterator
    DropGpu(std::unordered_map<std::uint64_t, GpuTexture>::iterator it);
    void DrawStencil(const SpriteVertex* vertices, size_t count, bool increment);

    GlPrograms programs;
    unsigned vao = 0, vbo = 0, ibo = 0;
    Affine2 projection{};
    DrawList list;
    std::vector<SpriteVertex> vertices;
    std::vector<SpriteVertex> scratch;
    TexturePtr batchTexture;
    const Material* batchMaterial = nullptr;
    std::unordered_map<std::uint64_t, GpuTexture> gpu;
    std::size_t gpuBytes = 0;
    int framesSinceSweep = 0;
    int clipDepth = 0;
    bool stencilCleared = false;
    Stats frame{}, last{};
};

} // namespace Quildor::Engine
