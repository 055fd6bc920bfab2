#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;

/// An off-screen picture: a colour texture and, optionally, a depth buffer. Cameras draw into
/// it; materials sample it through colorTexture(). The GPU side is made on first use when a
/// context exists; without one (headless) it stays empty and read-backs fail, logged once.
class RenderTexture {
public:
    RenderTexture(int width, int height, bool depth = true, std::string name = {});
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return depth_; }
    const std::string& name() const { return name_; }
    /// A texture for materials; its pixels live on the GPU only (never uploaded from the CPU).
    const std::shared_ptr<Texture2D>& colorTexture() const { return color_; }

    /// Makes the GPU side now; false without a context.
    bool Create();
    bool isCreated() const;
    /// Frees the GPU side; the next use makes it again.
    void Release();

    /// Fills colour with `color` and depth with the far plane.
    bool Clear(const glm::vec4& color);
    /// A plain copy of `source`, stretched when the sizes differ.
    bool CopyFrom(const RenderTexture& source);
    /// Reads the pixels into `out` (same size as this; top row first, as Texture2D keeps them).
    bool ReadPixels(Texture2D& out) const;
    /// A new texture with the pixels; null when there is nothing to read.
    std::shared_ptr<Texture2D> ReadPixels() const;
    /// Writes the pixels as an 8-bit RGBA PNG, replacing the file.
    bool SavePng(const std::string& path) const;

    /// The renderer's GPU handles.
    struct Gpu {
        unsigned framebuffer = 0;
        unsigned depthBuffer = 0;
        std::uint32_t generation = 0;
    };
    Gpu gpu;

private:
    int width_;
    int height_;
    bool depth_;
    std::string name_;
    std::shared_ptr<Texture2D> color_;
};

}  // namespace engine
