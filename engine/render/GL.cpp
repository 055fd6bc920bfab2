/*
 * Holds the process-wide table of GL entry points and the queue of GPU objects waiting to be
 * deleted. Load and Unload each raise the generation, and both DeferDelete and CollectGarbage
 * compare it with the one a handle was made in, so handles of a lost context are dropped instead
 * of deleted.
 */
#include "engine/render/GL.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

GL g_gl;
bool g_available = false;
std::uint32_t g_generation = 0;

struct PendingDelete {
    GL::ResourceKind kind;
    unsigned handle;
    std::uint32_t generation;
};

// Leaked on purpose: textures held in function-local statics die after everything else, and
// their destructors still queue here.
std::vector<PendingDelete>& Pending() {
    static auto* pending = new std::vector<PendingDelete>();
    return *pending;
}

}  // namespace

GL& GL::Api() {
    return g_gl;
}

bool GL::Load(void* (*getProc)(const char*)) {
    g_available = false;
    // Raised before anything can fail, so older handles are void even when this load returns
    // false.
    ++g_generation;
    if (!getProc) return false;
    // Filled apart from g_gl, so a context that lacks an entry point never overwrites the table
    // with a partial one.
    GL table;
    const char* missing = nullptr;
#define KORVANE_GL_LOAD(name, TYPE)                                        \
    table.name = reinterpret_cast<PFNGL##TYPE##PROC>(getProc("gl" #name)); \
    if (!table.name && !missing) missing = "gl" #name;
    KORVANE_GL_FUNCTIONS(KORVANE_GL_LOAD)
#undef KORVANE_GL_LOAD
    if (missing) {
        Log::Error("GL: the context lacks ", missing, "; running without a picture");
        return false;
    }
    g_gl = table;
    g_available = true;
    return true;
}

void GL::Unload() {
    // Must come first: once g_available is cleared or the generation rises, the queued objects
    // could no longer be deleted.
    CollectGarbage();
    g_available = false;
    g_gl = GL();
    ++g_generation;
}

bool GL::available() {
    return g_available;
}

std::uint32_t GL::generation() {
    return g_generation;
}

void GL::DeferDelete(ResourceKind kind, unsigned handle, std::uint32_t generation) {
    if (handle == 0 || generation != g_generation || !g_available) return;
    Pending().push_back({kind, handle, generation});
}

void GL::CollectGarbage() {
    auto& pending = Pending();
    if (pending.empty()) return;
    if (!g_available) {
        pending.clear();
        return;
    }
    for (const PendingDelete& p : pending) {
        // A new context can hand out the same number again, so deleting a stale handle could
        // destroy a live object.
        if (p.generation != g_generation) continue;
        GLuint h = p.handle;
        switch (p.kind) {
            case ResourceKind::Texture:
                g_gl.DeleteTextures(1, &h);
                break;
            case ResourceKind::Buffer:
                g_gl.DeleteBuffers(1, &h);
                break;
            case ResourceKind::VertexArray:
                g_gl.DeleteVertexArrays(1, &h);
                break;
            case ResourceKind::Framebuffer:
                g_gl.DeleteFramebuffers(1, &h);
                break;
            case ResourceKind::Renderbuffer:
                g_gl.DeleteRenderbuffers(1, &h);
                break;
            case ResourceKind::Program:
                g_gl.DeleteProgram(h);
                break;
        }
    }
    pending.clear();
}

}  // namespace engine
