/*
 * Draws a frame as batches of textured quads. Render sorts the scene through DrawList and feeds it
 * in between Begin and End; other callers can use Begin, Submit, PushClip, PopClip and End
 * directly, in that frame. Quads gather in vertices while texture and material state stay the
 * same, and Flush turns them into one draw call. Clips are nested levels in the stencil buffer,
 * counted by clipDepth. Textures are uploaded on first use, again when their version changes, and
 * swept once their owners let go.
 */
#include "engine/gfx/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include <GLES3/gl3.h>

#include "engine/gfx/PngFile.h"

namespace Quildor::Engine {
namespace {

// Quads per draw call at most: the 16-bit index buffer reaches 65536 vertices.
constexpr size_t MaxBatchQuads = 16384;

void SetBlend(BlendKind kind) {
    if (kind == BlendKind::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create() {
    // glGetString gives null when no context is current, which makes it a cheap test before any
    // object is created.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return Failure{"no current OpenGL ES context"};
    auto r = std::make_unique<GlRenderer>(Key{});
    if (Result<> built = r->programs.Build(); !built) return Failure{built.Error()};
    glGenVertexArrays(1, &r->vao);
    // Bound before the buffers: the index buffer binding is part of the vertex array's state, so
    // binding this array again in Begin brings the indices back. The array buffer binding is not,
    // which is why Begin binds vbo itself.
    glBindVertexArray(r->vao);
    glGenBuffers(1, &r->vbo);
    glGenBuffers(1, &r->ibo);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ibo);
    // The indices never change, so they are uploaded once. 16384 quads use 65536 vertices,
    // numbered 0 to 65535, exactly what 16 bits can hold.
    const std::vector<std::uint16_t> indices = SpriteMesh::QuadIndices(MaxBatchQuads);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    GlPrograms::SpriteVertexLayout();
    glBindVertexArray(0);
    r->vertices.reserve(MaxBatchQuads * 4);
    return r;
}

GlRenderer::~GlRenderer() {
    for (auto& [id, t] : gpu) glDeleteTextures(1, &t.name);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

void GlRenderer::Render(const Scene& scene, const Camera& camera) {
    Begin(camera.ViewProjection(), camera.PixelWidth(), camera.PixelHeight(), camera.Background);
    list.Collect(scene);
    for (const DrawItem& item : list.Items()) {
        const SpriteRenderer& r = *item.renderer;
        const TexturePtr& texture = r.GetSprite()->GetTexture();
        const Material& material = r.EffectiveMaterial();
        // Continues can hold only after Submit opened a batch with this texture, so the null and
        // released-pixels checks have already been made for it.
        if (r.Mode == DrawMode::Simple && Continues(texture, material) &&
            vertices.size() + 4 <= MaxBatchQuads * 4) {
            // The common case: one quad straight into the open batch.
            SpriteMesh::Append(r, item.world, vertices);
            continue;
        }
        // Other draw modes and the first quad of a new batch go through scratch, and Submit
        // flushes or splits as needed.
        scratch.clear();
        SpriteMesh::Append(r, item.world, scratch);
        Submit(texture, material, scratch.data(), scratch.size());
    }
    End();
}

// Sets the GL state that the batches rely on, whatever ran before on this context. Without a clear
// colour the target's picture is kept and drawn over. The scissor test must be off before the
// clear, as it would limit the cleared area.
void GlRenderer::Begin(const Affine2& proj, int width, int height, std::optional<Color> clear) {
    projection = proj;
    frame = {};
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    clipDepth = 0;
    stencilCleared = false;
    glEnable(GL_BLEND);
    if (clear) {
        glClearColor(clear->r, clear->g, clear->b, clear->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Submit(const TexturePtr& texture, const Material& material, const SpriteVertex* v,
                        size_t count) {
    if (!texture || count < 4) return;
    if (!texture->HasPixels()) {
        // Released pixels draw nothing, and the driver's copy goes at once.
        if (auto it = gpu.find(texture->Id()); it != gpu.end()) DropGpu(it);
        return;
    }
    // Tint travels in the vertices, so materials of one kind can share a batch. Outline colour and
    // width are uniforms, so outline quads can share one only when they use the very same
    // material.
    bool sameState = batchTexture == texture && batchMaterial && batchMaterial->Kind() == material.Kind() &&
                     (material.Kind() != BlendKind::Outline || batchMaterial == &material);
    if (!sameState) {
        Flush();
        batchTexture = texture;
        batchMaterial = &material;
    }
    // Drops an incomplete last quad: 10 vertices become 8.
    count -= count % 4;
    while (count > 0) {
        // Splits input that does not fit. With 65532 vertices waiting and 12 submitted, 4 fill the
        // batch, it is flushed, and the other 8 start the next one.
        size_t room = MaxBatchQuads * 4 - vertices.size();
        if (room == 0) {
            Flush();
            batchTexture = texture;
            batchMaterial = &material;
            continue;
        }
        size_t take = std::min(room, count);
        vertices.insert(vertices.end(), v, v + take);
        v += take;
        count -= take;
    }
}

// The same test as sameState in Submit. The two must agree, or Render would add quads to a batch
// drawn with another texture or outline.
bool GlRenderer::Continues(const TexturePtr& texture, const Material& material) const {
    return batchTexture == texture && batchMaterial && batchMaterial->Kind() == material.Kind() &&
           (material.Kind() != BlendKind::Outline || batchMaterial == &material);
}

// The flush comes first because it still needs the batch's texture and material. Clips left open
// are closed here, and the texture reference is dropped so that the renderer does not keep a
// picture alive between frames. The sweep, every 120 frames, runs before TextureBytes is taken, so
// the figure includes what it freed.
void GlRenderer::End() {
    Flush();
    if (clipDepth > 0) {
        glDisable(GL_STENCIL_TEST);
        clipDepth = 0;
    }
    batchTexture.reset();
    batchMaterial = nullptr;
    glBindVertexArray(0);
    if (++framesSinceSweep >= 120) ReleaseDeadTextures();
    frame.TextureBytes = gpuBytes;
    last = frame;
}

void GlRenderer::Flush() {
    if (vertices.empty() || !batchTexture || !batchMaterial) {
        vertices.clear();
        return;
    }
    const Material& m = *batchMaterial;
    // A kind the device does not support is drawn as plain alpha rather than left out.
    BlendKind kind = m.IsSupported() ? m.Kind() : BlendKind::Alpha;
    const GlPrograms::Program& p = programs.For(kind);
    glUseProgram(p.id);
    glUniform3f(p.row0, projection.a, projection.c, projection.tx);
    glUniform3f(p.row1, projection.b, projection.d, projection.ty);
    glUniform1i(p.texture, 0);
    if (kind == BlendKind::Outline) {
        // The shader multiplies the texel size by the width: a width of 2 on a texture 256 wide
        // samples 2 / 256 = 0.0078 to each side.
        glUniform2f(p.texel, 1.0f / static_cast<float>(batchTexture->Width()),
                    1.0f / static_cast<float>(batchTexture->Height()));
        glUniform4f(p.outlineColor, m.OutlineColor.r, m.OutlineColor.g, m.OutlineColor.b, m.OutlineColor.a);
        glUniform1f(p.outlineWidth, m.OutlineWidth);
    }
    // Bind returns a known texture's name without binding it, so the binding is done here.
    glBindTexture(GL_TEXTURE_2D, Bind(batchTexture));
    SetBlend(kind);
    // Gives the buffer a new store for each batch, so the driver need not wait for earlier draws
    // that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    auto quads = static_cast<GLsizei>(vertices.size() / 4);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    frame.DrawCalls += 1;
    frame.Quads += quads;
    vertices.clear();
}

// Quads already waiting belong to the outer clip, so they are drawn before the stencil changes.
// Afterwards only pixels whose stencil equals the number of open clips pass: with two nested
// clips, pixels inside both hold 2, and those inside the outer one alone hold 1 and are rejected.
void GlRenderer::PushClip(const SpriteVertex* v, size_t count) {
    Flush();
    if (!stencilCleared) {
        // The stencil's contents before the first clip of a frame are whatever was left there.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        stencilCleared = true;
    }
    DrawStencil(v, count, true);
    ++clipDepth;
    glStencilFunc(GL_EQUAL, clipDepth, 0xFF);
}

// Takes the same vertices as the matching PushClip; another shape would leave pixels at the wrong
// level. Waiting quads are flushed first, while the inner clip still holds. A pop without an open
// clip does nothing.
void GlRenderer::PopClip(const SpriteVertex* v, size_t count) {
    if (clipDepth <= 0) return;
    Flush();
    DrawStencil(v, count, false);
    --clipDepth;
    if (clipDepth == 0)
        glDisable(GL_STENCIL_TEST);
    else
        glStencilFunc(GL_EQUAL, clipDepth, 0xFF);
}

// Where the stencil holds the current depth (inside every clip so far), the shape's pixels move
// one level in or out; colours are left alone.
void GlRenderer::DrawStencil(const SpriteVertex* v, size_t count, bool increment) {
    count -= count % 4;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, clipDepth, 0xFF);
    // A changed pixel no longer equals clipDepth, so overlapping quads of one shape move it only
    // once. This needs clipDepth to still be the old depth, which is why both callers change it
    // after this call.
    glStencilOp(GL_KEEP, GL_KEEP, increment ? GL_INCR : GL_DECR);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    const GlPrograms::Program& p = programs.For(BlendKind::Alpha);
    glUseProgram(p.id);
    glUniform3f(p.row0, projection.a, projection.c, projection.tx);
    glUniform3f(p.row1, projection.b, projection.d, projection.ty);
    glUniform1i(p.texture, 0);
    // The plain shader discards nothing, so the quads' geometry alone sets the clip, whatever the
    // alpha.
    glBindTexture(GL_TEXTURE_2D, Bind(Texture::White()));
    while (count > 0) {
        size_t take = std::min(count, MaxBatchQuads * 4);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(take * sizeof(SpriteVertex)), v,
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(take / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        frame.DrawCalls += 1;
        v += take;
        count -= take;
    }
    // Colour writes come back on and the stencil is frozen again; otherwise the following sprites
    // would be invisible or alter the clip.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

unsigned GlRenderer::Bind(const TexturePtr& texture) {
    GpuTexture& t = gpu[texture->Id()];
    // An unchanged version means the driver's copy is current. Filter and wrap are sent only with
    // an upload, so a change to them takes effect only once the version differs.
    if (t.name && t.version == texture->Version()) return t.name;
    if (!t.name) {
        glGenTextures(1, &t.name);
        // A weak reference: the cache does not keep the picture alive, and the sweep can tell when
        // it is gone.
        t.source = texture;
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Bytes().data());
    GLint filter = texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = texture->Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default minifying filter expects mipmaps, and only level 0 is uploaded, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Takes off the previous size first, so a repeated upload is not counted twice; a new entry
    // takes off 0.
    gpuBytes -= t.bytes;
    t.bytes = texture->Bytes().size();
    gpuBytes += t.bytes;
    t.version = texture->Version();
    frame.Uploads += 1;
    return t.name;
}

// Returns the iterator after the erased entry, which lets the sweep erase while it walks the map.
std::unordered_map<std::uint64_t, GlRenderer::GpuTexture>::iterator
GlRenderer::DropGpu(std::unordered_map<std::uint64_t, GpuTexture>::iterator it) {
    glDeleteTextures(1, &it->second.name);
    gpuBytes -= it->second.bytes;
    return gpu.erase(it);
}

void GlRenderer::ReleaseDeadTextures() {
    framesSinceSweep = 0;
    for (auto it = gpu.begin(); it != gpu.end();) {
        TexturePtr source = it->second.source.lock();
        if (!source || !source->HasPixels())
            it = DropGpu(it);
        else
            ++it;
    }
}

// RGBA bytes with the bottom row first, as GL delivers them. A zero or negative size gives an
// empty vector without calling GL.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int x, int y, int width, int height) const {
    std::vector<std::uint8_t> out(static_cast<size_t>(std::max(0, width)) *
                                  static_cast<size_t>(std::max(0, height)) * 4);
    if (out.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

Result<> GlRenderer::SaveScreenshot(const std::filesystem::path& path, int width, int height) const {
    return PngFile::Write(path, width, height, ReadPixels(0, 0, width, height));
}

} // namespace Quildor::Engine
