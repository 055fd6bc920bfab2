#pragma once

// Only the renderer's own sources include this: the whole of <GLES3/gl3.h> stays out of the
// headers the game sees. Prototypes are switched off so nothing can link libGLESv2 by mistake;
// every call goes through the table that SDL fills.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <cstdint>

namespace engine {

// X(member, TYPE) for every entry point the renderer uses; TYPE names PFNGL<TYPE>PROC.
#define KORVANE_GL_FUNCTIONS(X)                                       \
    X(ActiveTexture, ACTIVETEXTURE)                                   \
    X(AttachShader, ATTACHSHADER)                                     \
    X(BindBuffer, BINDBUFFER)                                         \
    X(BindFramebuffer, BINDFRAMEBUFFER)                               \
    X(BindRenderbuffer, BINDRENDERBUFFER)                             \
    X(BindTexture, BINDTEXTURE)                                       \
    X(BindVertexArray, BINDVERTEXARRAY)                               \
    X(BlendFunc, BLENDFUNC)                                           \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                               \
    X(BufferData, BUFFERDATA)                                         \
    X(BufferSubData, BUFFERSUBDATA)                                   \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                 \
    X(Clear, CLEAR)                                                   \
    X(ClearColor, CLEARCOLOR)                                         \
    X(ClearDepthf, CLEARDEPTHF)                                       \
    X(ColorMask, COLORMASK)                                           \
    X(CompileShader, COMPILESHADER)                                   \
    X(CreateProgram, CREATEPROGRAM)                                   \
    X(CreateShader, CREATESHADER)                                     \
    X(CullFace, CULLFACE)                                             \
    X(DeleteBuffers, DELETEBUFFERS)                                   \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                         \
    X(DeleteProgram, DELETEPROGRAM)                                   \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS)                       \
    X(DeleteShader, DELETESHADER)                                     \
    X(DeleteTextures, DELETETEXTURES)                                 \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)                         \
    X(DepthFunc, DEPTHFUNC)                                           \
    X(DepthMask, DEPTHMASK)                                           \
    X(Disable, DISABLE)                                               \
    X(DrawArrays, DRAWARRAYS)                                         \
    X(DrawBuffers, DRAWBUFFERS)                                       \
    X(DrawElements, DRAWELEMENTS)                                     \
    X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)                   \
    X(Enable, ENABLE)                                                 \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)               \
    X(Finish, FINISH)                                                 \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)               \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                     \
    X(FrontFace, FRONTFACE)                                           \
    X(GenBuffers, GENBUFFERS)                                         \
    X(GenFramebuffers, GENFRAMEBUFFERS)                               \
    X(GenRenderbuffers, GENRENDERBUFFERS)                             \
    X(GenTextures, GENTEXTURES)                                       \
    X(GenVertexArrays, GENVERTEXARRAYS)                               \
    X(GenerateMipmap, GENERATEMIPMAP)                                 \
    X(GetActiveUniform, GETACTIVEUNIFORM)                             \
    X(GetError, GETERROR)                                             \
    X(GetIntegerv, GETINTEGERV)                                       \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)                           \
    X(GetProgramiv, GETPROGRAMIV)                                     \
    X(GetShaderInfoLog, GETSHADERINFOLOG)                             \
    X(GetShaderiv, GETSHADERIV)                                       \
    X(GetString, GETSTRING)                                           \
    X(GetUniformLocation, GETUNIFORMLOCATION)                         \
    X(LinkProgram, LINKPROGRAM)                                       \
    X(PixelStorei, PIXELSTOREI)                                       \
    X(PolygonOffset, POLYGONOFFSET)                                   \
    X(ReadBuffer, READBUFFER)                                         \
    X(ReadPixels, READPIXELS)                                         \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE)                       \
    X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE) \
    X(Scissor, SCISSOR)                                               \
    X(ShaderSource, SHADERSOURCE)                                     \
    X(TexImage2D, TEXIMAGE2D)                                         \
    X(TexParameteri, TEXPARAMETERI)                                   \
    X(Uniform1f, UNIFORM1F)                                           \
    X(Uniform1i, UNIFORM1I)                                           \
    X(Uniform2f, UNIFORM2F)                                           \
    X(Uniform3f, UNIFORM3F)                                           \
    X(Uniform4f, UNIFORM4F)                                           \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)                             \
    X(UseProgram, USEPROGRAM)                                         \
    X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                       \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)                       \
    X(Viewport, VIEWPORT)

/// The OpenGL ES 3.0 entry points of the current context, loaded through SDL. Only the
/// renderer calls them, and only while `available()`; headless runs never load the table.
class GL {
public:
#define KORVANE_GL_MEMBER(name, TYPE) PFNGL##TYPE##PROC name = nullptr;
    KORVANE_GL_FUNCTIONS(KORVANE_GL_MEMBER)
#undef KORVANE_GL_MEMBER

    /// The table of the live context.
    static GL& Api();
    /// Fills the table with `getProc` (SDL_GL_GetProcAddress) for a newly made context.
    /// False, with the table left unusable, when an entry point is missing.
    static bool Load(void* (*getProc)(const char*));
    /// Forgets the context (its window is going away); GPU handles made before are void.
    static void Unload();
    static bool available();
    /// Rises with every context; GPU handles remember the one they were made in.
    static std::uint32_t generation();

    enum class ResourceKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program };
    /// Queues a GPU object of context `generation` for deletion on the main thread; objects of
    /// a context that is already gone are simply forgotten. Safe in destructors at any time.
    static void DeferDelete(ResourceKind kind, unsigned handle, std::uint32_t generation);
    /// Deletes what DeferDelete queued for the live context (the renderer calls it per frame).
    static void CollectGarbage();
};

}  // namespace engine
