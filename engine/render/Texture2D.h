#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

/// An RGBA8 image kept on the CPU, uploaded to the GPU by the renderer when one exists (never
/// in headless runs). Code that changes the pixels calls MarkDirty so the next draw re-uploads.
class Texture2D {
public:
    Texture2D(int width, int height, std::string name = {});
    ~Texture2D();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    /// Row-major, top row first, 4 bytes (R, G, B, A) a pixel. Drawn with UV (0, 0) at the
    /// bottom-left pixel and (1, 1) at the top-right, so v = 1 − (row + 0.5) / height.
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, glm::u8vec4 rgba);
    glm::u8vec4 GetPixel(int x, int y) const;
    void MarkDirty() { ++version_; }
    /// Rises with every MarkDirty; the renderer re-uploads when it differs from what it has.
    std::uint64_t version() const { return version_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = false;

    /// The renderer's GPU handle and the version it holds (0 when not uploaded).
    unsigned gpuHandle = 0;
    std::uint64_t gpuVersion = 0;
    /// The GL context the handle belongs to (GL::generation).
    std::uint32_t gpuGeneration = 0;
    /// The pixels live on the GPU only (a render texture's colour): never uploaded from here.
    bool gpuOnly = false;

    /// Whether every texel that a lookup between the UVs `uvMin` and `uvMax` can reach, with
    /// either filter and the wrap mode, has alpha 255: a quad drawn from there hides what is
    /// under it. False for GPU-only textures; with mipmaps only when the whole image is opaque.
    bool OpaqueBetween(glm::vec2 uvMin, glm::vec2 uvMax) const;

    /// A 1×1 opaque white texture shared by untextured draws.
    static const std::shared_ptr<Texture2D>& White();

private:
    int width_;
    int height_;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    // Counts of texels with alpha below 255 summed over the rectangle from the bottom-left
    // texel, (width + 1) × (height + 1), built on the first question after a change.
    mutable std::vector<std::uint32_t> seeThrough_;
    mutable std::uint64_t seeThroughVersion_ = 0;
};

}  // namespace engine
