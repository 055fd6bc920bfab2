/*
 * Stores a texture's pixels as bytes with bounds-checked access, and queues its own GPU handle for
 * deferred deletion on destruction.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/render/GL.h"

namespace engine {

// pixels_ is sized from the clamped members, which are declared before it; 0×0 gives one
// transparent black pixel of 4 bytes.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Texture2D::~Texture2D() {
    // A render texture's colour belongs to the render texture, which deletes it.
    if (!gpuOnly) GL::DeferDelete(GL::ResourceKind::Texture, gpuHandle, gpuGeneration);
}

void Texture2D::SetPixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // At width 4, pixel (1, 2) starts at byte (2 × 4 + 1) × 4 = 36.
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = rgba.r;
    pixels_[i + 1] = rgba.g;
    pixels_[i + 2] = rgba.b;
    pixels_[i + 3] = rgba.a;
}

glm::u8vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        // Needs no MarkDirty: version_ starts at 1 and gpuVersion at 0, so they already differ.
        auto t = std::make_shared<Texture2D>(1, 1, "white");
        t->SetPixel(0, 0, {255, 255, 255, 255});
        return t;
    }();
    return white;
}

}  // namespace engine
