#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The values index both kBuiltinNames and Program::builtin, so a new entry goes before
// kBuiltinCount and at the same position in the name table.
enum Builtin {
    kViewProj,
    kView,
    kProj,
    kInvViewProj,
    kCameraPos,
    kSunDir,
    kSunColor,
    kAmbient,
    kFogColor,
    kFogParams,
    kTime,
    kScreen,
    kShadowMatrix,
    kShadowMap,
    kShadowParams,
    kSkyTop,
    kSkyHorizon,
    kSkyGround,
    kSkyParams,
    kBuiltinCount
};

constexpr const char* kBuiltinNames[kBuiltinCount] = {
    "kv_viewProj", "kv_view",       "kv_proj",         "kv_invViewProj", "kv_cameraPos",
    "kv_sunDir",   "kv_sunColor",   "kv_ambient",      "kv_fogColor",    "kv_fogParams",
    "kv_time",     "kv_screen",     "kv_shadowMatrix", "kv_shadowMap",   "kv_shadowParams",
    "kv_skyTop",   "kv_skyHorizon", "kv_skyGround",    "kv_skyParams"};

// Material textures take units 0 to 6, so the shadow map can stay bound here while batches change
// their textures.
constexpr GLuint kShadowUnit = 7;
// 12 + 12 + 8 + 4 bytes. The attribute offsets 0, 12, 24 and 32 in MeshArray depend on this
// layout.
constexpr std::size_t kVertexStride = 36;  // position, normal, uv, rgba8

// Vertex inputs every program may declare; meshes feed 0..3, instances 4..9.
constexpr const char* kVertexInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 kv_model;
layout(location = 8) in vec4 kv_instance0;
layout(location = 9) in vec4 kv_instance1;
)";

void Store(std::uint8_t* dst, const void* src, std::size_t n) {
    std::memcpy(dst, src, n);
}

// GL takes offsets into the bound buffer where its signature says pointer.
const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

std::uint8_t ToByte(float v) {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to [0, 1], never negative
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Returns 0 on failure with the message in error and the shader object already deleted; on success
// the caller owns the object.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& shaderName,
                    std::string& error) {
    const GL& gl = GL::Api();
    GLuint s = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage of '" +
                shaderName + "': " + log;
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// One compiled variant of a shader. A failed variant stays in the cache with ok false, so it is
// neither compiled nor logged again.
struct RenderDevice::Program {
    GLuint id = 0;
    bool ok = false;
    // Uniform locations, -1 where the program does not use the value. They are filled after a
    // successful link.
    GLint builtin[kBuiltinCount];
    struct Property {
        int id;
        GLint location;
        GLenum type;
        int unit;
    };
    std::vector<Property> properties;
    // The value of globalsStamp_ at the last upload of the globals; a difference makes Use send
    // them again.
    std::uint64_t globalsStamp = 0;
};

RenderDevice::RenderDevice() = default;

RenderDevice::~RenderDevice() {
    // Names from a lost context may belong to other objects in the new one, so nothing is deleted
    // unless the generation still matches.
    if (!GL::available() || generation_ != GL::generation()) return;
    const GL& gl = GL::Api();
    for (auto& [key, p] : programs_)
        if (p->id) gl.DeleteProgram(p->id);
    GLuint buffers[] = {instanceBuffer_, spriteBuffer_, particleBuffer_, quadIndexBuffer_};
    // GL ignores zero names in these delete calls, so objects that were not created need no test.
    gl.DeleteBuffers(4, buffers);
    GLuint arrays[] = {spriteArray_, particleArray_, emptyArray_};
    gl.DeleteVertexArrays(3, arrays);
    GLuint fbos[] = {msaaFramebuffer_, shadowFramebuffer_[0], shadowFramebuffer_[1]};
    gl.DeleteFramebuffers(3, fbos);
    GLuint rbs[] = {msaaColor_, msaaDepth_};
    gl.DeleteRenderbuffers(2, rbs);
    gl.DeleteTextures(2, shadowTexture_);
}

void RenderDevice::Forget() {
    programs_.clear();
    instanceBuffer_ = spriteArray_ = spriteBuffer_ = particleArray_ = particleBuffer_ = 0;
    quadIndexBuffer_ = 0;
    quadIndexCapacity_ = 0;
    emptyArray_ = 0;
    msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
    msaaSize_ = glm::ivec2(0);
    msaaSamples_ = 1;
    for (int i = 0; i < 2; ++i) shadowFramebuffer_[i] = shadowTexture_[i] = 0;
    shadowSize_ = 0;
    movingCopyValid_ = false;
}

bool RenderDevice::Begin() {
    if (!GL::available()) return false;
    if (generation_ != GL::generation()) {
        Forget();  // the objects died with their context
        generation_ = GL::generation();
        EnsureShared();
    }
    GL::CollectGarbage();
    // Marks the program and the state as unknown, so the first Use and Set calls of the frame
    // reach GL whatever was left set before.
    currentProgram_ = 0;
    blend_ = depthTest_ = depthWrite_ = cull_ = -1;
    // A new stamp makes each program receive this frame's globals once, at its first use.
    ++globalsStamp_;
    const GL& gl = GL::Api();
    gl.FrontFace(GL_CW);  // the engine's triangles run clockwise seen from the front
    gl.Disable(GL_SCISSOR_TEST);
    return true;
}

void RenderDevice::EnsureShared() {
    const GL& gl = GL::Api();
    gl.GenBuffers(1, &instanceBuffer_);
    gl.GenBuffers(1, &spriteBuffer_);
    gl.GenBuffers(1, &particleBuffer_);
    gl.GenBuffers(1, &quadIndexBuffer_);
    gl.GenVertexArrays(1, &emptyArray_);
    GLint samples = 1;
    gl.GetIntegerv(GL_MAX_SAMPLES, &samples);
    maxSamples_ = std::max(1, static_cast<int>(samples));
    // A multisampled picture resolves into the window's only when both formats are the same.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits[4] = {0, 0, 0, 0};
    gl.GetIntegerv(GL_RED_BITS, &bits[0]);
    gl.GetIntegerv(GL_GREEN_BITS, &bits[1]);
    gl.GetIntegerv(GL_BLUE_BITS, &bits[2]);
    gl.GetIntegerv(GL_ALPHA_BITS, &bits[3]);
    // A CPU rasterizer pays for every sample in full: at 1280x720 four samples cost more than
    // the rest of the frame (measured 12 ms on llvmpipe), so software contexts draw without.
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    std::string name = renderer ? renderer : "";
    if (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
        name.find("SwiftShader") != std::string::npos) {
        Log::Info("Renderer: software rasterizer (", name, "); no multisampling");
        maxSamples_ = 1;
    }
    if (bits[0] == 8 && bits[1] == 8 && bits[2] == 8)
        screenFormat_ = bits[3] == 8 ? GL_RGBA8 : GL_RGB8;
    else if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5)
        screenFormat_ = GL_RGB565;
    else
        maxSamples_ = 1;

    // Quads of 2D sprites and of particles: the same layout but for the position's size and
    // the sprites' texture slot.
    auto quadArray = [&gl, this](GLuint& array, GLuint buffer, GLsizei stride, GLint positionSize,
                                 std::size_t position, std::size_t uv, std::size_t color) {
        gl.GenVertexArrays(1, &array);
        gl.BindVertexArray(array);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
        auto attribute = [&gl, stride](GLuint index, GLint size, std::size_t offset) {
            gl.EnableVertexAttribArray(index);
            gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
        };
        attribute(0, positionSize, position);
        attribute(2, 2, uv);
        attribute(3, 4, color);
    };
    quadArray(spriteArray_, spriteBuffer_, sizeof(Vertex2D), 2, offsetof(Vertex2D, position),
              offsetof(Vertex2D, uv), offsetof(Vertex2D, color));
    gl.EnableVertexAttribArray(1);  // the texture slot rides in the normal's x
    gl.VertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                           BufferOffset(offsetof(Vertex2D, textureSlot)));
    quadArray(particleArray_, particleBuffer_, sizeof(ParticleVertex), 3,
              offsetof(ParticleVertex, position), offsetof(ParticleVertex, uv),
              offsetof(ParticleVertex, color));
    gl.BindVertexArray(0);

    uiMaterial_ = std::make_shared<Material>("UI", "ui-default");
    particleMaterial_ = std::make_shared<Material>("Particles", "particles-default");
}

// Makes the shared index buffer cover at least this many quads. It grows and does not shrink: a
// first request for 10 allocates 1024, then 1500 gives 2048, and then 5000 gives 5000, as doubling
// would not reach it.
void RenderDevice::EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    std::size_t capacity =
        std::max<std::size_t>(quads, std::max<std::size_t>(1024, quadIndexCapacity_ * 2));
    std::vector<GLuint> idx(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Each quad has four vertices and six indices; quad 1 gets 4, 5, 6 and 4, 6, 7.
        GLuint b = static_cast<GLuint>(q * 4);
        GLuint* o = &idx[q * 6];
        o[0] = b;
        o[1] = b + 1;
        o[2] = b + 2;
        o[3] = b;
        o[4] = b + 2;
        o[5] = b + 3;
    }
    const GL& gl = GL::Api();
    // With an array object still bound, the next line would replace that array's index buffer.
    gl.BindVertexArray(0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    // The buffer keeps its name, so the sprite and particle arrays see the new contents without
    // being set up again.
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(GLuint), idx.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
}

// ---------------------------------------------------------------- programs

RenderDevice::Program* RenderDevice::GetProgram(const Shader& shader, std::uint32_t mask) {
    // Each keyword combination of a shader is a program of its own.
    auto key = std::make_pair(shader.serial(), mask);
    auto it = programs_.find(key);
    // A variant that failed earlier gives null here without another attempt, and callers skip the
    // draw.
    if (it != programs_.end()) return it->second->ok ? it->second.get() : nullptr;
    Program* p = Compile(shader, mask);
    return p && p->ok ? p : nullptr;
}

RenderDevice::Program* RenderDevice::Compile(const Shader& shader, std::uint32_t mask) {
    const GL& gl = GL::Api();
    const Shader::Definition& def = shader.definition();
    // GLSL requires the version directive before anything else, so keyword defines and inputs are
    // added behind it.
    std::string head =
        "#version 300 es\nprecision highp float;\nprecision highp int;\n"
        "precision highp sampler2DShadow;\n";
    // Bit i of the mask switches on keyword i, so a mask of 5 defines keywords 0 and 2.
    for (std::size_t i = 0; i < def.keywords.size(); ++i)
        if (mask & (1u << i)) head += "#define " + def.keywords[i] + " 1\n";
    std::string vertex = head + kVertexInputs;
    const auto& inst = shader.instancedIds();
    // Renames an instanced property to a per-instance input in the vertex stage, so the shader's
    // text can use the plain property name. The inputs declare kv_instance0 and kv_instance1,
    // which gives room for two.
    for (std::size_t k = 0; k < inst.size(); ++k)
        vertex +=
            "#define " + Shader::PropertyName(inst[k]) + " kv_instance" + std::to_string(k) + "\n";
    // The line directive makes compile errors count from the shader's own text instead of from the
    // added header.
    vertex += "#line 1\n" + def.vertex;
    std::string fragment = head + "#line 1\n" + def.fragment;

    auto program = std::make_unique<Program>();
    Program& p = *program;
    // Cached before compiling so that the failure returns below leave an entry with ok false.
    // Moving the pointer does not move the Program, so p stays valid.
    programs_[std::make_pair(shader.serial(), mask)] = std::move(program);
    std::string error;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, shader.name(), error);
    // The fragment stage is compiled only after the vertex stage succeeds, so error holds one
    // message.
    GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragment, shader.name(), error) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        Log::Error("Renderer: cannot compile the ", error, " Its draws are skipped.");
        return &p;
    }
    p.id = gl.CreateProgram();
    gl.AttachShader(p.id, vs);
    gl.AttachShader(p.id, fs);
    gl.LinkProgram(p.id);
    // Once attached, the shaders live as long as the program needs them; deleting them here leaves
    // nothing to free later.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error("Renderer: cannot link shader '", shader.name(), "': ", log,
                   " Its draws are skipped.");
        gl.DeleteProgram(p.id);
        // Zero tells the destructor that there is no program to delete.
        p.id = 0;
        return &p;
    }
    p.ok = true;
    // Uniform calls act on the program in use, so it has to be current before the sampler units
    // are set. Recording it keeps Use in step with GL.
    gl.UseProgram(p.id);
    currentProgram_ = p.id;
    for (int b = 0; b < kBuiltinCount; ++b)
        p.builtin[b] = gl.GetUniformLocation(p.id, kBuiltinNames[b]);
    // Uniform values stay with the program, so assigning the unit once is enough.
    if (p.builtin[kShadowMap] >= 0) gl.Uniform1i(p.builtin[kShadowMap], kShadowUnit);
    GLint count = 0;
    gl.GetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(p.id, i, sizeof name, &len, &size, &type, name);
        std::string n(name, len);
        // Names starting with kv_ are filled by Use, not from materials, and array uniforms are
        // not offered as properties.
        if (n.rfind("kv_", 0) == 0 || n.find('[') != std::string::npos) continue;
        Program::Property prop{Shader::PropertyToID(n), gl.GetUniformLocation(p.id, name), type,
                               -1};
        if (type == GL_SAMPLER_2D) {
            // Units below kShadowUnit are given out in order, so seven textures take 0 to 6 and
            // the shadow map's unit stays free.
            if (unit >= static_cast<int>(kShadowUnit)) continue;  // more textures than units
            prop.unit = unit++;
            gl.Uniform1i(prop.location, prop.unit);
        }
        p.properties.push_back(prop);
    }
    return &p;
}

// Binds the program and, when g is given, sends the globals unless it already has those of the
// current stamp. Forty batches with one program thus upload them once. A pass with different
// Globals has to raise globalsStamp_ first, or the old values would stay.
void RenderDevice::Use(Program& p, const Globals* g) {
    const GL& gl = GL::Api();
    if (currentProgram_ != p.id) {
        gl.UseProgram(p.id);
        currentProgram_ = p.id;
    }
    if (!g || p.globalsStamp == globalsStamp_) return;
    p.globalsStamp = globalsStamp_;
    auto mat = [&](Builtin b, const glm::mat4& m) {
        // A location of -1 means that the program does not use this value.
        if (p.builtin[b] >= 0) gl.UniformMatrix4fv(p.builtin[b], 1, GL_FALSE, &m[0][0]);
    };
    auto v3 = [&](Builtin b, const glm::vec3& v) {
        if (p.builtin[b] >= 0) gl.Uniform3f(p.builtin[b], v.x, v.y, v.z);
    };
    auto v4 = [&](Builtin b, const glm::vec4& v) {
        if (p.builtin[b] >= 0) gl.Uniform4f(p.builtin[b], v.x, v.y, v.z, v.w);
    };
    mat(kViewProj, g->viewProjection);
    mat(kView, g->view);
    mat(kProj, g->projection);
    mat(kInvViewProj, g->inverseViewProjection);
    v3(kCameraPos, g->cameraPosition);
    v3(kSunDir, g->sunDirection);
    v3(kSunColor, g->sunColor);
    v3(kAmbient, g->ambient);
    v4(kFogColor, g->fogColor);
    v4(kFogParams, g->fogParams);
    v4(kTime, g->time);
    if (p.builtin[kScreen] >= 0) gl.Uniform2f(p.builtin[kScreen], g->targetSize.x, g->targetSize.y);
    mat(kShadowMatrix, g->shadowMatrix);
    v4(kShadowParams, g->shadowParams);
    v4(kSkyTop, g->skyTop);
    v4(kSkyHorizon, g->skyHorizon);
    v4(kSkyGround, g->skyGround);
    v4(kSkyParams, g->skyParams);
}

// Sends a value for each listed property of the program in use, so Use has to come first. The
// first source that has the id wins: overrides[0], overrides[1], the material, then the shader's
// default.
void RenderDevice::SetProperties(Program& p, const Material* material, const Shader& shader,
                                 const PropertySheet* const overrides[2], Texture2D* mainTexture) {
    static const int kMainTex = Shader::PropertyToID("_MainTex");
    const GL& gl = GL::Api();
    for (const Program::Property& prop : p.properties) {
        const PropertyValue* v = nullptr;
        for (int i = 0; i < 2 && !v; ++i)
            if (overrides && overrides[i]) v = overrides[i]->Find(prop.id);
        if (!v && material) v = material->Find(prop.id);
        if (prop.type == GL_SAMPLER_2D) {
            // A value of the wrong type counts as missing, so a float stored under a sampler's
            // name ends in the white texture.
            Texture2D* t = (v && v->type == PropertyType::Texture) ? v->texture.get() : nullptr;
            // The caller's texture beats _MainTex from the overrides and the material.
            if (prop.id == kMainTex && mainTexture) t = mainTexture;
            if (!t) t = Texture2D::White().get();
            // The unit is selected before TextureHandle runs, because an upload in there binds the
            // texture to the active unit and would otherwise disturb another sampler.
            gl.ActiveTexture(GL_TEXTURE0 + prop.unit);
            gl.BindTexture(GL_TEXTURE_2D, TextureHandle(*t));
            continue;
        }
        glm::vec4 x =
            (v && v->type != PropertyType::Texture) ? v->vector : shader.DefaultValue(prop.id);
        switch (prop.type) {
            case GL_FLOAT:
                gl.Uniform1f(prop.location, x.x);
                break;
            case GL_FLOAT_VEC2:
                gl.Uniform2f(prop.location, x.x, x.y);
                break;
            case GL_FLOAT_VEC3:
                gl.Uniform3f(prop.location, x.x, x.y, x.z);
                break;
            case GL_FLOAT_VEC4:
                gl.Uniform4f(prop.location, x.x, x.y, x.z, x.w);
                break;
            case GL_INT:
            case GL_BOOL:
                // The cast truncates: 1.9 becomes 1, and 0.5 becomes 0, which a bool reads as
                // false.
                gl.Uniform1i(prop.location, static_cast<GLint>(x.x));
                break;
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------- state

void RenderDevice::SetBlend(BlendMode mode) {
    int m = static_cast<int>(mode);
    if (blend_ == m) return;
    blend_ = m;
    const GL& gl = GL::Api();
    switch (mode) {
        case BlendMode::Opaque:
            gl.Disable(GL_BLEND);
            // Leaves before the Enable at the end, which the three blended modes share.
            return;
        case BlendMode::Alpha:
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            // The source is weighted by its alpha and added to the picture, so fading alpha to 0
            // fades the glow out.
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    gl.Enable(GL_BLEND);
}

void RenderDevice::SetDepth(bool test, bool write) {
    const GL& gl = GL::Api();
    if (depthTest_ != static_cast<int>(test)) {
        depthTest_ = test;
        if (test) {
            gl.Enable(GL_DEPTH_TEST);
            // LEQUAL rather than LESS lets the sky pass at the far plane, where the cleared depth
            // is exactly 1.
            gl.DepthFunc(GL_LEQUAL);
        } else {
            gl.Disable(GL_DEPTH_TEST);
        }
    }
    if (depthWrite_ != static_cast<int>(write)) {
        depthWrite_ = write;
        // GL writes no depth while the test is disabled, whatever this mask says; the mask still
        // governs clears.
        gl.DepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void RenderDevice::SetCull(CullMode mode) {
    int m = static_cast<int>(mode);
    if (cull_ == m) return;
    cull_ = m;
    const GL& gl = GL::Api();
    if (mode == CullMode::Off) {
        gl.Disable(GL_CULL_FACE);
        return;
    }
    gl.Enable(GL_CULL_FACE);
    // Which side is the back follows from the clockwise front face set in Begin.
    gl.CullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
}

// ---------------------------------------------------------------- resources

unsigned RenderDevice::TextureHandle(Texture2D& t) {
    if (!GL::available()) return 0;
    const GL& gl = GL::Api();
    std::uint32_t gen = GL::generation();
    // Such a texture has nothing on the CPU to upload. Until it has a handle from this context,
    // white stands in, and the self-test below stops white from calling itself without end.
    if (t.gpuOnly) {
        if (t.gpuHandle && t.gpuGeneration == gen) return t.gpuHandle;
        Texture2D& white = *Texture2D::White();
        return &white == &t ? 0 : TextureHandle(white);
    }
    // The copy on the GPU is reused while the context generation and the content version both
    // match.
    if (t.gpuHandle && t.gpuGeneration == gen && t.gpuVersion == t.version()) return t.gpuHandle;
    // A handle from an earlier context is dropped without a delete, while a mere change of content
    // reuses the same texture object.
    if (!t.gpuHandle || t.gpuGeneration != gen) {
        GLuint h = 0;
        gl.GenTextures(1, &h);
        t.gpuHandle = h;
        t.gpuGeneration = gen;
    }
    gl.BindTexture(GL_TEXTURE_2D, t.gpuHandle);
    // GL's first row is the bottom one; Texture2D keeps the top row first.
    int w = t.width(), h = t.height();
    // Starts as zeroes, so a pixel array that is too short gives a transparent texture instead of
    // a read past its end.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * h * 4);
    const auto& src = t.pixels();
    std::size_t row = static_cast<std::size_t>(w) * 4;
    if (src.size() >= flipped.size())
        for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &src[(h - 1 - y) * row], row);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    bool mips = t.mipmaps;
    if (mips) gl.GenerateMipmap(GL_TEXTURE_2D);
    GLint mag = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // Mipmap filters are chosen only when the levels were generated; without them the texture
    // would be incomplete and sample as black.
    GLint min = t.filter == TextureFilter::Nearest ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                                   : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.gpuVersion = t.version();
    return t.gpuHandle;
}

unsigned RenderDevice::MeshArray(const Mesh& constMesh) {
    Mesh& mesh = const_cast<Mesh&>(constMesh);  // only its GPU record changes
    const GL& gl = GL::Api();
    std::uint32_t gen = GL::generation();
    // As with textures, the array is current when generation and version both match; otherwise the
    // vertex data is uploaded again below.
    if (mesh.gpu.vertexArray && mesh.gpu.generation == gen && mesh.gpu.version == mesh.version())
        return mesh.gpu.vertexArray;
    if (!mesh.gpu.vertexArray || mesh.gpu.generation != gen) {
        // Clears names that belong to a lost context, so nothing below can reuse them.
        mesh.gpu = Mesh::Gpu();
        gl.GenVertexArrays(1, &mesh.gpu.vertexArray);
        gl.GenBuffers(1, &mesh.gpu.vertexBuffer);
        gl.GenBuffers(1, &mesh.gpu.indexBuffer);
        mesh.gpu.generation = gen;
        // The array has to be bound before the buffers and attributes, since it records the index
        // buffer and the attribute layout.
        gl.BindVertexArray(mesh.gpu.vertexArray);
        gl.BindBuffer(GL_ARRAY_BUFFER, mesh.gpu.vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpu.indexBuffer);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(0));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                               reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                               reinterpret_cast<void*>(24));
        // Colours travel as four normalized bytes and reach the shader as 0..1.
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                               reinterpret_cast<void*>(32));
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Locations 4 to 7 hold the model matrix and 8 and 9 the instanced properties. A divisor
        // of 1 advances them once per instance; their offsets are set before each draw by
        // PointAtInstances.
        for (GLuint a = 4; a < 10; ++a) {
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribDivisor(a, 1);
        }
    } else {
        // Needed for the index upload below, which goes to the index buffer of whichever array is
        // bound.
        gl.BindVertexArray(mesh.gpu.vertexArray);
    }
    std::size_t n = mesh.positions.size();
    std::vector<std::uint8_t> data(n * kVertexStride);
    // Normals, uvs and colours are used when there is exactly one per vertex. Otherwise the
    // vertices get an upward normal, a zero uv and white.
    bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n,
         hasColors = mesh.colors.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* v = &data[i * kVertexStride];
        glm::vec3 normal = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = hasUvs ? mesh.uvs[i] : glm::vec2(0);
        glm::vec4 c = hasColors ? mesh.colors[i] : glm::vec4(1);
        std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        Store(v, &mesh.positions[i], 12);
        Store(v + 12, &normal, 12);
        Store(v + 24, &uv, 8);
        Store(v + 32, rgba, 4);
    }
    // Indices past the vertices would read outside the buffer; such triangles are dropped.
    std::vector<GLuint> indices;
    indices.reserve(mesh.indices.size());
    // The bound ignores one or two spare indices at the end that do not make up a triangle.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        GLuint a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        bool ok = a < n && b < n && c < n;
        // A bad triangle becomes 0, 0, 0, which covers no pixels. It keeps its place in the list
        // so that the firstIndex of later submeshes still points at the right triangles.
        indices.push_back(ok ? a : 0);
        indices.push_back(ok ? b : 0);
        indices.push_back(ok ? c : 0);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, mesh.gpu.vertexBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, data.size(), data.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(),
                  GL_STATIC_DRAW);
    mesh.gpu.version = mesh.version();
    return mesh.gpu.vertexArray;
}

// ---------------------------------------------------------------- targets

void RenderDevice::BindScreen(glm::ivec2 size, int samples) {
    const GL& gl = GL::Api();
    screenSize_ = size;
    // maxSamples_ falls to 1 after a failure here or in PresentScreen, so later frames go straight
    // to the window.
    samples = std::min(samples, maxSamples_);
    if (samples <= 1) {
        // Tells PresentScreen that there is nothing to resolve.
        msaaSamples_ = 1;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Storage is allocated again when the window size or the sample count changes; the object
    // names are created once.
    if (!msaaFramebuffer_ || msaaSize_ != size || msaaSamples_ != samples) {
        if (!msaaFramebuffer_) {
            gl.GenFramebuffers(1, &msaaFramebuffer_);
            gl.GenRenderbuffers(1, &msaaColor_);
            gl.GenRenderbuffers(1, &msaaDepth_);
        }
        gl.BindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, screenFormat_, size.x, size.y);
        // Depth gets the same sample count as colour, which a complete framebuffer requires.
        gl.BindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x,
                                          size.y);
        gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   msaaColor_);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   msaaDepth_);
        msaaSize_ = size;
        msaaSamples_ = samples;
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::WarningOnce("render.msaa",
                             "Renderer: no multisampled framebuffer; drawing without");
            maxSamples_ = 1;
            msaaSamples_ = 1;
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
}

bool RenderDevice::BindTarget(RenderTexture& target) {
    // On failure no framebuffer is bound here, so the caller must not draw as if the target were
    // active.
    if (!target.Create()) return false;
    GL::Api().BindFramebuffer(GL_FRAMEBUFFER, target.gpu.framebuffer);
    return true;
}

void RenderDevice::SetViewport(const glm::ivec4& vp, bool scissor) {
    const GL& gl = GL::Api();
    gl.Viewport(vp.x, vp.y, vp.z, vp.w);
    // A viewport does not limit clears, so a camera that covers part of the target needs the
    // scissor as well.
    if (scissor) {
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(vp.x, vp.y, vp.z, vp.w);
    } else {
        gl.Disable(GL_SCISSOR_TEST);
    }
}

void RenderDevice::Clear(bool color, const glm::vec4& c, bool depth) {
    const GL& gl = GL::Api();
    GLbitfield bits = 0;
    if (color) {
        gl.ClearColor(c.r, c.g, c.b, c.a);
        // Clears obey the colour mask, so all four channels are opened first.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // A depth clear has no effect while depth writes are masked off. The test keeps its
        // setting, except that an unknown one becomes off.
        SetDepth(depthTest_ == 1, true);
        gl.ClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) gl.Clear(bits);
}

void RenderDevice::PresentScreen(glm::ivec2 size) {
    const GL& gl = GL::Api();
    // The scissor also applies to blits and would cut the resolve to the last camera's rectangle.
    gl.Disable(GL_SCISSOR_TEST);
    if (msaaSamples_ > 1 && msaaFramebuffer_) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolving needs source and destination rectangles of equal size, and the colour formats
        // have to match.
        gl.BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        if (gl.GetError() != GL_NO_ERROR) {
            Log::WarningOnce("render.msaa.resolve",
                             "Renderer: cannot resolve multisampling here; drawing without");
            maxSamples_ = 1;
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the window's framebuffer from its lower left corner, at the size of out. Multisampled
// drawing is there only after PresentScreen has resolved it.
bool RenderDevice::ReadScreen(Texture2D& out) {
    if (!GL::available()) return false;
    const GL& gl = GL::Api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    int w = out.width(), h = out.height();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::size_t row = static_cast<std::size_t>(w) * 4;
    // GL returns the bottom row first, so the rows are turned round for Texture2D, the reverse of
    // the flip in TextureHandle.
    for (int y = 0; y < h; ++y) std::memcpy(&out.pixels()[y * row], &rows[(h - 1 - y) * row], row);
    out.MarkDirty();
    return gl.GetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------- drawing

void RenderDevice::UploadInstances(const DrawList& list) {
    const GL& gl = GL::Api();
    const auto& inst = list.instances();
    // Replaces the whole buffer. firstInstance of a batch counts within the list uploaded last, so
    // DrawBatches has to get that same list.
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Orphaning the old storage lets the driver keep drawing from it while this fills.
    gl.BufferData(GL_ARRAY_BUFFER, inst.size() * sizeof(InstanceData), inst.data(), GL_STREAM_DRAW);
}

void RenderDevice::PointAtInstances(std::uint32_t first) {
    const GL& gl = GL::Api();
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        gl.VertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                               BufferOffset(base + c * sizeof(glm::vec4)));
    for (GLuint k = 0; k < 2; ++k)
        gl.VertexAttribPointer(
            8 + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            BufferOffset(base + offsetof(InstanceData, properties) + k * sizeof(glm::vec4)));
}

void RenderDevice::DrawBatches(const DrawList& list, std::size_t begin, std::size_t end,
                               const Globals& g) {
    const GL& gl = GL::Api();
    const auto& batches = list.batches();
    // The cap lets a caller pass an end beyond the list.
    end = std::min(end, batches.size());
    if (g.shadows) {
        gl.ActiveTexture(GL_TEXTURE0 + kShadowUnit);
        // Map 1 is the copy that also holds moving casters; map 0 holds the base set alone.
        gl.BindTexture(GL_TEXTURE_2D, shadowTexture_[g.shadowsWithMoving ? 1 : 0]);
    }
    for (std::size_t i = begin; i < end; ++i) {
        const DrawBatch& b = batches[i];
        std::uint32_t mask = b.keywordMask;
        int shadowBit = b.shader->shadowsKeyword();
        // The shadowed variant is used when the shader has such a keyword, the frame has shadows
        // and the batch accepts them.
        if (shadowBit >= 0 && g.shadows && b.receiveShadows) mask |= 1u << shadowBit;
        Program* p = GetProgram(*b.shader, mask);
        if (!p) continue;
        Use(*p, &g);
        SetProperties(*p, b.material, *b.shader, b.overrides, nullptr);
        const RenderState& st = b.shader->state();
        SetBlend(b.blend);
        // Blended batches do not write depth even if the shader asks for it, so they cannot hide
        // what is drawn behind them later.
        SetDepth(st.depthTest, st.depthWrite && b.blend == BlendMode::Opaque);
        SetCull(st.cull);
        DrawInstances(b);
    }
    gl.BindVertexArray(0);
}

void RenderDevice::DrawInstances(const DrawBatch& b) {
    const GL& gl = GL::Api();
    gl.BindVertexArray(MeshArray(*b.mesh));
    PointAtInstances(b.firstInstance);
    gl.DrawElementsInstanced(GL_TRIANGLES, b.subMesh.indexCount, GL_UNSIGNED_INT,
                             BufferOffset(b.subMesh.firstIndex * sizeof(GLuint)), b.instanceCount);
}

bool RenderDevice::EnsureShadowMaps(int size) {
    if (shadowSize_ == size && shadowFramebuffer_[0]) return true;
    const GL& gl = GL::Api();
    if (!shadowFramebuffer_[0]) {
        gl.GenFramebuffers(2, shadowFramebuffer_);
        gl.GenTextures(2, shadowTexture_);
    }
    shadowSize_ = 0;
    movingCopyValid_ = false;
    for (int i = 0; i < 2; ++i) {
        gl.BindTexture(GL_TEXTURE_2D, shadowTexture_[i]);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                      GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a compared lookup blends the four nearest results: soft edges
        // for the price of one tap.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_[i]);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                shadowTexture_[i], 0);
        GLenum none = GL_NONE;
        gl.DrawBuffers(1, &none);
        gl.ReadBuffer(GL_NONE);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::WarningOnce("render.shadowmap", "Renderer: no shadow map framebuffer here");
            return false;
        }
    }
    shadowSize_ = size;
    return true;
}

bool RenderDevice::DrawCasters(const DrawList& casters, const glm::mat4& lightViewProj, int size) {
    const GL& gl = GL::Api();
    auto shader = Shader::Find(BuiltinShaders::kShadowDepth);
    Program* p = shader ? GetProgram(*shader, 0) : nullptr;
    if (!p) return false;
    SetViewport({0, 0, size, size}, false);
    Globals g;
    g.viewProjection = lightViewProj;
    ++globalsStamp_;
    Use(*p, &g);
    ++globalsStamp_;  // the camera pass after this sets its own
    SetBlend(BlendMode::Opaque);
    SetDepth(true, true);
    SetCull(CullMode::Off);  // thin pieces cast from either side
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(2.0f, 4.0f);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    UploadInstances(casters);
    for (const DrawBatch& b : casters.batches()) DrawInstances(b);
    gl.BindVertexArray(0);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    return true;
}

bool RenderDevice::RenderShadowMap(const DrawList& casters, const glm::mat4& lightViewProj,
                                   int size) {
    if (!EnsureShadowMaps(size)) return false;
    const GL& gl = GL::Api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_[0]);
    SetViewport({0, 0, size, size}, false);
    SetDepth(true, true);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    movingCopyValid_ = false;  // the second map no longer matches the kept one anywhere
    return DrawCasters(casters, lightViewProj, size);
}

glm::ivec4 RenderDevice::CasterFootprint(const DrawList& casters, const glm::mat4& lightViewProj,
                                         int size) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const auto& instances = casters.instances();
    for (const DrawBatch& b : casters.batches()) {
        const Bounds& box = b.mesh->bounds();
        for (std::uint32_t i = 0; i < b.instanceCount; ++i) {
            const glm::mat4 m = lightViewProj * instances[b.firstInstance + i].model;
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner =
                    box.center +
                    box.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                const glm::vec4 clip = m * glm::vec4(corner, 1);
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;  // w is 1 for the sun's box
                lo = glm::min(lo, ndc);
                hi = glm::max(hi, ndc);
            }
        }
    }
    if (!(lo.x <= hi.x) || !(lo.y <= hi.y)) return {0, 0, 0, 0};  // nothing drawn
    if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) return {0, 0, size, size};
    // Texels whose centres the casters' triangles can reach, with two to spare for rounding.
    const float s = static_cast<float>(size);
    const int x0 = std::clamp(static_cast<int>(std::floor((lo.x * 0.5f + 0.5f) * s)) - 2, 0, size);
    const int y0 = std::clamp(static_cast<int>(std::floor((lo.y * 0.5f + 0.5f) * s)) - 2, 0, size);
    const int x1 = std::clamp(static_cast<int>(std::ceil((hi.x * 0.5f + 0.5f) * s)) + 2, 0, size);
    const int y1 = std::clamp(static_cast<int>(std::ceil((hi.y * 0.5f + 0.5f) * s)) + 2, 0, size);
    return {x0, y0, x1, y1};
}

bool RenderDevice::RenderMovingShadows(const DrawList& casters, const glm::mat4& lightViewProj) {
    if (!shadowSize_ || !shadowFramebuffer_[0]) return false;
    const GL& gl = GL::Api();
    int size = shadowSize_;
    gl.Disable(GL_SCISSOR_TEST);  // it would cut the copy
    SetDepth(true, true);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, shadowFramebuffer_[0]);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_[1]);
    // The second map differs from the kept one only where the last moving casters were drawn:
    // putting back that patch costs a fraction of copying the whole map.
    glm::ivec4 copy = movingCopyValid_ ? movingDrawn_ : glm::ivec4(0, 0, size, size);
    if (copy.z > copy.x && copy.w > copy.y)
        gl.BlitFramebuffer(copy.x, copy.y, copy.z, copy.w, copy.x, copy.y, copy.z, copy.w,
                           GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_[1]);
    movingDrawn_ = CasterFootprint(casters, lightViewProj, size);
    movingCopyValid_ = DrawCasters(casters, lightViewProj, size);
    return movingCopyValid_;
}

void RenderDevice::DrawSky(const Globals& g) {
    auto shader = Shader::Find("Sky");
    Program* p = shader ? GetProgram(*shader, 0) : nullptr;
    if (!p) return;
    const GL& gl = GL::Api();
    Use(*p, &g);
    SetBlend(BlendMode::Opaque);
    SetDepth(true, false);  // only where nothing was drawn: the far plane passes LEQUAL
    SetCull(CullMode::Off);
    gl.BindVertexArray(emptyArray_);
    // The bound array has no attributes enabled, so the three vertices take no input from buffers.
    // Drawing after the opaque geometry leaves the sky to the uncovered pixels.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
}

void RenderDevice::DrawParticles(const std::vector<ParticleVertex>& vertices,
                                 const std::vector<ParticleRun>& runs, const Globals& g) {
    if (vertices.empty() || runs.empty()) return;
    auto shader = Shader::Find("Particles");
    Program* p = shader ? GetProgram(*shader, 0) : nullptr;
    if (!p) return;
    const GL& gl = GL::Api();
    EnsureQuadIndices(vertices.size() / 4);
    Use(*p, &g);
    gl.BindVertexArray(particleArray_);
    gl.BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(ParticleVertex), vertices.data(),
                  GL_STREAM_DRAW);
    SetDepth(true, false);
    SetCull(CullMode::Off);
    for (const ParticleRun& run : runs) {
        SetBlend(run.blend);
        SetProperties(*p, particleMaterial_.get(), *shader, nullptr,
                      const_cast<Texture2D*>(run.texture));
        gl.DrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                        BufferOffset(static_cast<std::size_t>(run.firstQuad) * 6 * sizeof(GLuint)));
    }
    gl.BindVertexArray(0);
}

// Binds a command's extra textures to the samplers _UiTex1 to _UiTex3. It has to run after
// SetProperties, which fills those samplers from the material or with white. A null entry gives
// white, and a program without these samplers is left as it is.
void RenderDevice::BindMoreSpriteTextures(const Program& p, const SpriteBatch::Command& c) {
    static const int kSlots[SpriteBatch::kMaxTextures - 1] = {Shader::PropertyToID("_UiTex1"),
                                                              Shader::PropertyToID("_UiTex2"),
                                                              Shader::PropertyToID("_UiTex3")};
    const GL& gl = GL::Api();
    for (const Program::Property& prop : p.properties) {
        if (prop.type != GL_SAMPLER_2D) continue;
        for (std::size_t k = 0; k < c.moreTextures.size() && k < std::size(kSlots); ++k) {
            if (prop.id != kSlots[k]) continue;
            Texture2D* t = c.moreTextures[k] ? c.moreTextures[k].get() : Texture2D::White().get();
            gl.ActiveTexture(GL_TEXTURE0 + prop.unit);
            gl.BindTexture(GL_TEXTURE_2D, TextureHandle(*t));
        }
    }
}

void RenderDevice::PlanSpriteRuns(const SpriteBatch& batch, const SpriteBatch::Command& c,
                                  const Material& m, bool uiShader, std::uint32_t fromQuad) {
    spriteRuns_.clear();
    const BlendMode blend = m.blendMode();
    // The UI shaders multiply the texture's alpha by the vertices': where all four are 0 an
    // alpha or additive quad leaves the picture as it was, and is not drawn at all.
    const bool skipClear = uiShader && (blend == BlendMode::Alpha || blend == BlendMode::Additive);
    // A quad of the default material whose vertices and texels are all fully opaque comes out
    // the same unblended, and a rasterizer that sees an unblended quad cover a tile can drop
    // what was drawn there before.
    const bool mayBeOpaque = !c.material && blend == BlendMode::Alpha;
    const auto& vertices = batch.vertices();
    const std::uint32_t firstQuad = c.firstVertex / 4;
    for (std::uint32_t q = std::max(firstQuad, fromQuad); q < firstQuad + c.quadCount; ++q) {
        const Vertex2D* v = &vertices[static_cast<std::size_t>(q) * 4];
        float lowAlpha = v[0].color.a, highAlpha = v[0].color.a;
        glm::vec2 uvMin = v[0].uv, uvMax = v[0].uv;
        for (int k = 1; k < 4; ++k) {
            lowAlpha = std::min(lowAlpha, v[k].color.a);
            highAlpha = std::max(highAlpha, v[k].color.a);
            uvMin = glm::min(uvMin, v[k].uv);
            uvMax = glm::max(uvMax, v[k].uv);
        }
        if (skipClear && highAlpha <= 0) continue;
        const int slot = static_cast<int>(std::lround(v[0].textureSlot));
        bool opaque = false;
        if (mayBeOpaque && lowAlpha >= 1) {
            const std::shared_ptr<Texture2D>& t =
                slot == 0 ? c.texture
                          : (slot - 1 < static_cast<int>(c.moreTextures.size())
                                 ? c.moreTextures[static_cast<std::size_t>(slot - 1)]
                                 : c.texture);
            opaque = (t ? *t : *Texture2D::White()).OpaqueBetween(uvMin, uvMax);
        }
        if (!spriteRuns_.empty()) {
            SpriteRun& last = spriteRuns_.back();
            if (last.slot == slot && last.opaque == opaque &&
                last.firstQuad + last.quadCount == q) {
                ++last.quadCount;
                continue;
            }
        }
        spriteRuns_.push_back({q, 1, slot, opaque});
    }
}

int RenderDevice::CoveringQuad(const SpriteBatch& batch, glm::ivec2 screen) {
    const auto& vertices = batch.vertices();
    const auto& commands = batch.commands();
    const glm::vec2 size(screen);
    for (auto c = commands.rbegin(); c != commands.rend(); ++c) {
        // The default material's quads only: its shader and blending are known.
        if (c->material) continue;
        if (c->clipped && (c->clip.x > 0 || c->clip.y > 0 || c->clip.x + c->clip.width < size.x ||
                           c->clip.y + c->clip.height < size.y))
            continue;
        for (std::uint32_t q = c->firstVertex / 4 + c->quadCount; q-- > c->firstVertex / 4;) {
            const Vertex2D* v = &vertices[static_cast<std::size_t>(q) * 4];
            glm::vec2 lo = v[0].position, hi = v[0].position, uvMin = v[0].uv, uvMax = v[0].uv;
            bool solid = true;
            for (int k = 0; k < 4; ++k) {
                lo = glm::min(lo, v[k].position);
                hi = glm::max(hi, v[k].position);
                uvMin = glm::min(uvMin, v[k].uv);
                uvMax = glm::max(uvMax, v[k].uv);
                solid = solid && v[k].color.a >= 1;
            }
            if (!solid || lo.x > 0 || lo.y > 0 || hi.x < size.x || hi.y < size.y) continue;
            // A rectangle: every corner of the box is one of the four vertices.
            bool corners = true;
            for (int k = 0; k < 4 && corners; ++k) {
                const glm::vec2 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y);
                corners = v[0].position == corner || v[1].position == corner ||
                          v[2].position == corner || v[3].position == corner;
            }
            if (!corners) continue;
            const int slot = static_cast<int>(std::lround(v[0].textureSlot));
            const std::shared_ptr<Texture2D>& t =
                slot > 0 && slot - 1 < static_cast<int>(c->moreTextures.size())
                    ? c->moreTextures[static_cast<std::size_t>(slot - 1)]
                    : c->texture;
            if ((t ? *t : *Texture2D::White()).OpaqueBetween(uvMin, uvMax))
                return static_cast<int>(q);
        }
    }
    return -1;
}

void RenderDevice::MaskUnderOpaqueSprites(const SpriteBatch& batch, glm::ivec2 screen,
                                          std::uint32_t firstQuad) {
    const Shader* shader = uiMaterial_ ? uiMaterial_->shader().get() : nullptr;
    const int oneTexture = shader ? shader->KeywordIndex("ONE_TEXTURE") : -1;
    const int mask = shader ? shader->KeywordIndex("DEPTH_MASK") : -1;
    if (oneTexture < 0 || mask < 0) return;
    Program* p = nullptr;
    const GL& gl = GL::Api();
    for (const SpriteBatch::Command& c : batch.commands()) {
        // Only what is drawn unblended and unclipped later covers exactly these pixels.
        if (c.material || c.clipped || c.quadCount == 0) continue;
        if (c.firstVertex / 4 + c.quadCount <= firstQuad) continue;
        PlanSpriteRuns(batch, c, *uiMaterial_, true, firstQuad);
        for (const SpriteRun& run : spriteRuns_) {
            if (!run.opaque) continue;
            if (!p) {
                p = GetProgram(*shader, (1u << oneTexture) | (1u << mask));
                if (!p) return;
                EnsureQuadIndices(batch.quadCount());
                gl.BindVertexArray(spriteArray_);
                gl.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
                gl.BufferData(GL_ARRAY_BUFFER, batch.vertices().size() * sizeof(Vertex2D),
                              batch.vertices().data(), GL_STREAM_DRAW);
                Globals g;
                g.targetSize = glm::vec2(screen);
                ++globalsStamp_;
                Use(*p, &g);
                ++globalsStamp_;  // the camera's draws after this set their own
                SetProperties(*p, uiMaterial_.get(), *shader, nullptr, Texture2D::White().get());
                SetBlend(BlendMode::Opaque);
                SetDepth(true, true);
                SetCull(CullMode::Off);
                gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            }
            gl.DrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                BufferOffset(static_cast<std::size_t>(run.firstQuad) * 6 * sizeof(GLuint)));
        }
    }
    if (!p) return;
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BindVertexArray(0);
}

void RenderDevice::DrawSprites(const SpriteBatch& batch, glm::ivec2 screen,
                               std::uint32_t firstQuad) {
    if (batch.commands().empty()) return;
    const GL& gl = GL::Api();
    EnsureQuadIndices(batch.quadCount());
    gl.BindVertexArray(spriteArray_);
    gl.BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, batch.vertices().size() * sizeof(Vertex2D),
                  batch.vertices().data(), GL_STREAM_DRAW);
    gl.Viewport(0, 0, screen.x, screen.y);
    SetDepth(false, false);
    SetCull(CullMode::Off);
    Globals g;
    g.targetSize = glm::vec2(screen);
    ++globalsStamp_;
    for (const SpriteBatch::Command& c : batch.commands()) {
        const Material* m = c.material ? c.material.get() : uiMaterial_.get();
        auto shader = m->shader();
        if (!shader || c.quadCount == 0 || c.firstVertex / 4 + c.quadCount <= firstQuad) continue;
        const std::uint32_t mask = m->KeywordMask(*shader);
        const std::string& name = shader->name();
        PlanSpriteRuns(batch, c, *m, name == "UI" || name.rfind("UI/", 0) == 0, firstQuad);
        if (spriteRuns_.empty()) continue;
        if (c.clipped) {
            gl.Enable(GL_SCISSOR_TEST);
            int x = static_cast<int>(std::floor(c.clip.x)),
                y = static_cast<int>(std::floor(c.clip.y));
            int w = std::max(0, static_cast<int>(std::ceil(c.clip.x + c.clip.width)) - x);
            int h = std::max(0, static_cast<int>(std::ceil(c.clip.y + c.clip.height)) - y);
            gl.Scissor(x, y, w, h);
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        // Each run samples its one texture as the main one, where the shader can.
        const int oneTexture = shader->KeywordIndex("ONE_TEXTURE");
        Program* single =
            oneTexture >= 0 ? GetProgram(*shader, mask | (1u << oneTexture)) : nullptr;
        Program* all = single ? nullptr : GetProgram(*shader, mask);
        Program* p = single ? single : all;
        if (!p) continue;
        Use(*p, &g);
        int boundSlot = -1;
        for (const SpriteRun& run : spriteRuns_) {
            if (single ? run.slot != boundSlot : boundSlot < 0) {
                const std::shared_ptr<Texture2D>* t = &c.texture;
                if (single && run.slot > 0 &&
                    run.slot - 1 < static_cast<int>(c.moreTextures.size()))
                    t = &c.moreTextures[static_cast<std::size_t>(run.slot - 1)];
                Texture2D* tex = *t ? t->get() : Texture2D::White().get();
                SetProperties(*p, m, *shader, nullptr, tex);
                if (!single && !c.moreTextures.empty()) BindMoreSpriteTextures(*p, c);
                boundSlot = run.slot;
            }
            SetBlend(run.opaque ? BlendMode::Opaque : m->blendMode());
            gl.DrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                BufferOffset(static_cast<std::size_t>(run.firstQuad) * 6 * sizeof(GLuint)));
        }
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindVertexArray(0);
}

}  // namespace engine
