#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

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

bool Texture2D::OpaqueBetween(glm::vec2 uvMin, glm::vec2 uvMax) const {
    if (gpuOnly || pixels_.size() < static_cast<std::size_t>(width_) * height_ * 4) return false;
    const std::size_t stride = static_cast<std::size_t>(width_) + 1;
    if (seeThroughVersion_ != version_ || seeThrough_.empty()) {
        // Rows from the bottom, as UVs count them; the pixels keep the top row first.
        seeThrough_.assign(stride * (static_cast<std::size_t>(height_) + 1), 0);
        for (int j = 0; j < height_; ++j) {
            const std::uint8_t* row =
                &pixels_[static_cast<std::size_t>(height_ - 1 - j) * width_ * 4];
            std::uint32_t inRow = 0;
            for (int i = 0; i < width_; ++i) {
                inRow += row[i * 4 + 3] < 255 ? 1 : 0;
                seeThrough_[(j + 1) * stride + i + 1] = seeThrough_[j * stride + i + 1] + inRow;
            }
        }
        seeThroughVersion_ = version_;
    }
    auto count = [&](int i0, int j0, int i1, int j1) {  // inclusive texel bounds
        return seeThrough_[(j1 + 1) * stride + i1 + 1] - seeThrough_[j0 * stride + i1 + 1] -
               seeThrough_[(j1 + 1) * stride + i0] + seeThrough_[j0 * stride + i0];
    };
    if (count(0, 0, width_ - 1, height_ - 1) == 0) return true;
    if (mipmaps) return false;  // smaller levels blend texels from outside the rectangle
    const bool outside = uvMin.x < 0 || uvMin.y < 0 || uvMax.x > 1 || uvMax.y > 1;
    if (wrap == TextureWrap::Repeat && outside) return false;
    if (!(uvMin.x <= uvMax.x) || !(uvMin.y <= uvMax.y)) return false;  // NaN among them
    // A bilinear lookup at u reads the texels either side of u·width − 0.5; nearest reads the
    // one under u·width, which lies among them. One texel more on each side for rounding.
    auto range = [](float lo, float hi, int size, int& first, int& last) {
        const float s = static_cast<float>(size);
        first = static_cast<int>(std::floor(std::clamp(lo, 0.f, 1.f) * s - 0.5f)) - 1;
        last = static_cast<int>(std::floor(std::clamp(hi, 0.f, 1.f) * s - 0.5f)) + 2;
        first = std::clamp(first, 0, size - 1);
        last = std::clamp(last, 0, size - 1);
    };
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    range(uvMin.x, uvMax.x, width_, i0, i1);
    range(uvMin.y, uvMax.y, height_, j0, j1);
    return count(i0, j0, i1, j1) == 0;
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
