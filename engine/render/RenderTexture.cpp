/*
 * Ties a colour texture, an optional depth renderbuffer and a framebuffer into one GPU-side unit.
 * Create builds it on demand, and clears and copies call it first, while read-backs need a picture
 * that already exists. The handles carry the GL generation they were made in, so those of an
 * earlier context count as absent. Clearing, copying and reading leave framebuffer 0 bound, so a
 * caller in the middle of drawing must bind its own target again.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
constexpr int kMaxSide = 8192;
}

// Sides are clamped to 1..kMaxSide, so a width of 0 becomes 1 and 10000 becomes 8192. The texture
// object starts as 1x1; Create gives its GPU handle the real size. name_ must stay declared before
// color_, which is built from it.
RenderTexture::RenderTexture(int width, int height, bool depth, std::string name)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      depth_(depth),
      name_(std::move(name)),
      color_(std::make_shared<Texture2D>(1, 1, name_)) {
    color_->gpuOnly = true;
}

RenderTexture::~RenderTexture() {
    Release();
}

bool RenderTexture::isCreated() const {
    return gpu.framebuffer != 0 && gpu.generation == GL::generation() && GL::available();
}

bool RenderTexture::Create() {
    if (isCreated()) return true;
    if (!GL::available()) {
        Log::WarningOnce("render.rt.headless", "RenderTexture: no GPU; '", name_,
                         "' and the others stay empty");
        return false;
    }
    const GL& gl = GL::Api();
    // Only an empty set of handles or one from another generation gets here. The old numbers are
    // dropped, not deleted, as they could name different objects in the present context.
    gpu = Gpu();
    gpu.generation = GL::generation();
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this the
    // texture would be incomplete and could not be sampled.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored before the completeness check, so that Release can also free the texture when that
    // check fails.
    color_->gpuHandle = tex;
    color_->gpuGeneration = gpu.generation;
    gl.GenFramebuffers(1, &gpu.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depth_) {
        gl.GenRenderbuffers(1, &gpu.depthBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, gpu.depthBuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   gpu.depthBuffer);
    }
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture: '", name_, "' (", width_, "x", height_,
                   ") is not a usable framebuffer");
        Release();
        return false;
    }
    return true;
}

// Zeroing the handles makes a second call, such as the destructor's, pass only zeros. color_ is
// shared and may outlive this object, so its handle is cleared too.
void RenderTexture::Release() {
    GL::DeferDelete(GL::ResourceKind::Framebuffer, gpu.framebuffer, gpu.generation);
    GL::DeferDelete(GL::ResourceKind::Renderbuffer, gpu.depthBuffer, gpu.generation);
    GL::DeferDelete(GL::ResourceKind::Texture, color_->gpuHandle, color_->gpuGeneration);
    gpu = Gpu();
    color_->gpuHandle = 0;
    color_->gpuGeneration = 0;
}

bool RenderTexture::Clear(const glm::vec4& c) {
    if (!Create()) return false;
    const GL& gl = GL::Api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    // glClear obeys the scissor box and the write masks, so whatever earlier drawing left there is
    // reset first; otherwise parts of the picture could keep old contents.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width_, height_);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(c.r, c.g, c.b, c.a);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | (depth_ ? GL_DEPTH_BUFFER_BIT : 0));
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Makes this side when needed, but a source that was never made has no picture and fails the copy.
// Only colour is copied; this texture's depth stays as it was.
bool RenderTexture::CopyFrom(const RenderTexture& source) {
    if (!Create() || !source.isCreated()) return false;
    const GL& gl = GL::Api();
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source.gpu.framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu.framebuffer);
    gl.BlitFramebuffer(0, 0, source.width_, source.height_, 0, 0, width_, height_,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RenderTexture::ReadPixels(Texture2D& out) const {
    if (!isCreated()) {
        Log::WarningOnce("render.rt.read", "RenderTexture: nothing to read without a GPU");
        return false;
    }
    if (out.width() != width_ || out.height() != height_) {
        Log::Warning("RenderTexture: ReadPixels into ", out.width(), "x", out.height(), " from ",
                     width_, "x", height_);
        return false;
    }
    const GL& gl = GL::Api();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    gl.BindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    // Rows are packed without padding, as the row offsets below assume.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Bytes in one row: a width of 64 gives 256. With a height of 4, output row 0 is taken from GL
    // row 3 and output row 3 from GL row 0.
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    // GL reads bottom row first; Texture2D keeps the top row first.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out.pixels()[y * row], &rows[(height_ - 1 - y) * row], row);
    out.MarkDirty();
    return true;
}

std::shared_ptr<Texture2D> RenderTexture::ReadPixels() const {
    auto t = std::make_shared<Texture2D>(width_, height_, name_);
    return ReadPixels(*t) ? t : nullptr;
}

bool RenderTexture::SavePng(const std::string& path) const {
    auto t = ReadPixels();
    return t && ImageFile::WritePng(*t, path);
}

}  // namespace engine
