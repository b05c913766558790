/*
 * Builds the sprite programs by linking one shared vertex shader with a fragment shader for each
 * blend kind, then looks up the uniforms the renderer sets before drawing. Compile and Link pass
 * their error text up to Build, which stops at the first failure. The attribute locations written
 * in the vertex shader are the same numbers that SpriteVertexLayout fills, so the two must change
 * together. All of it runs against the current GL context.
 */
#include "engine/gfx/GlPrograms.h"

#include <cstddef>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/gfx/SpriteMesh.h"

namespace Quildor::Engine {
namespace {

// uRow0 and uRow1 are the two rows of an Affine2, (a, c, tx) and (b, d, ty), so each dot product
// with (x, y, 1) gives one clip coordinate. Depth is a constant 0: what lies on top depends on
// drawing order alone.
const char* VertexSource = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec3 uRow0;
uniform vec3 uRow1;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = vec3(aPos, 1.0);
    gl_Position = vec4(dot(uRow0, p), dot(uRow1, p), 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Alpha and additive share the plain tinted sample; they differ in the blend function.
const char* PlainSource = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// The sprite's shape as a solid silhouette in the tint colour.
const char* FlashSource = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, texture(uTex, vUv).a * vColor.a); }
)";

// The sprite unchanged over an outline: the largest alpha among eight neighbours at the outline's
// width, in the outline colour, with the tinted sprite composited over it (straight alpha).
const char* OutlineSource = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    vec2 d = uTexel * uOutlineWidth;
    float n = 0.0;
    n = max(n, texture(uTex, vUv + vec2(d.x, 0.0)).a);
    n = max(n, texture(uTex, vUv - vec2(d.x, 0.0)).a);
    n = max(n, texture(uTex, vUv + vec2(0.0, d.y)).a);
    n = max(n, texture(uTex, vUv - vec2(0.0, d.y)).a);
    n = max(n, texture(uTex, vUv + d * 0.7071).a);
    n = max(n, texture(uTex, vUv - d * 0.7071).a);
    n = max(n, texture(uTex, vUv + vec2(d.x, -d.y) * 0.7071).a);
    n = max(n, texture(uTex, vUv + vec2(-d.x, d.y) * 0.7071).a);
    float oa = uOutlineColor.a * n * vColor.a;
    float a = c.a + oa * (1.0 - c.a);
    vec3 rgb = a > 0.0 ? (c.rgb * c.a + uOutlineColor.rgb * oa * (1.0 - c.a)) / a : vec3(0.0);
    oColor = vec4(rgb, a);
}
)";

// A packed picture: the colour from the left half, the opacity from the grey (luma) of the same
// spot in the right half.
const char* AlphaPackSource = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    vec3 rgb = texture(uTex, vec2(vUv.x * 0.5, vUv.y)).rgb;
    float a = dot(texture(uTex, vec2(0.5 + vUv.x * 0.5, vUv.y)).rgb, vec3(0.299, 0.587, 0.114));
    oColor = vec4(rgb, a) * vColor;
}
)";

// Gives the shader's name, or 0 with the driver's message in error; a shader that failed is
// deleted here, so the caller has nothing to free.
unsigned Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that log.data() is a terminated string even when the driver
        // reports an empty log.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool Link(GlPrograms::Program& p, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // Not attached to a program yet, so nothing else would delete it.
        glDeleteShader(vs);
        return false;
    }
    // Stored before linking: if the link fails, the id stays in p and the destructor deletes the
    // program.
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // GL only marks an attached shader for deletion, so both live on until their program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        return false;
    }
    // A uniform the program does not use gives -1, which glUniform calls silently ignore. The
    // texel and outline locations are real only in the outline program.
    p.row0 = glGetUniformLocation(p.id, "uRow0");
    p.row1 = glGetUniformLocation(p.id, "uRow1");
    p.texture = glGetUniformLocation(p.id, "uTex");
    p.texel = glGetUniformLocation(p.id, "uTexel");
    p.outlineColor = glGetUniformLocation(p.id, "uOutlineColor");
    p.outlineWidth = glGetUniformLocation(p.id, "uOutlineWidth");
    return true;
}

} // namespace

Result<> GlPrograms::Build() {
    // For() uses the BlendKind value as the index, so this order must follow the enum's. The plain
    // shader stands twice because alpha and additive differ only in the blend function.
    const char* fragments[5] = {PlainSource, PlainSource, FlashSource, OutlineSource, AlphaPackSource};
    std::string error;
    // Programs linked before a failure stay in the array, and the destructor frees them.
    for (size_t i = 0; i < programs.size(); ++i)
        if (!Link(programs[i], fragments[i], error)) return Failure{error};
    return {};
}

// Needs the vertex array and the array buffer bound beforehand: each pointer call records the
// buffer bound at that moment in the bound vertex array.
void GlPrograms::SpriteVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    // Four bytes starting at r, normalised, so 255 reaches the shader as 1.0; the four tint
    // channels must therefore lie next to each other in SpriteVertex.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
}

GlPrograms::~GlPrograms() {
    // An id of 0 marks a program that Build never reached.
    for (auto& p : programs)
        if (p.id) glDeleteProgram(p.id);
}

} // namespace Quildor::Engine
