#include "engine/ui/ShapeRaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Sprites are drawn on worker threads too.
std::atomic<bool> g_seen{true};

}  // namespace

ShapeRaster::ShapeRaster(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    if (g_seen.load(std::memory_order_relaxed))
        pixels_.assign(static_cast<std::size_t>(width_) * height_, glm::vec4(0));
}

void ShapeRaster::SetSeen(bool seen) {
    g_seen.store(seen, std::memory_order_relaxed);
}

glm::vec4 ShapeRaster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return glm::vec4(0);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void ShapeRaster::PaintShaded(const Distance& shape,
                              const std::function<glm::vec4(glm::vec2)>& colorAt) {
    if (pixels_.empty()) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float coverage = std::clamp(0.5f - shape(p), 0.f, 1.f);
            if (coverage <= 0) continue;
            glm::vec4 src = colorAt(p);
            src.a *= coverage;
            glm::vec4& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
            float a = src.a + dst.a * (1 - src.a);
            glm::vec3 rgb =
                a > 0 ? (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1 - src.a)) / a
                      : glm::vec3(0);
            dst = glm::vec4(rgb, a);
        }
}

void ShapeRaster::Paint(const Distance& shape, glm::vec4 color) {
    PaintShaded(shape, [color](glm::vec2) { return color; });
}

void ShapeRaster::Erase(const Distance& shape) {
    if (pixels_.empty()) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float coverage = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.f, 1.f);
            pixels_[static_cast<std::size_t>(y) * width_ + x].a *= 1 - coverage;
        }
}

std::shared_ptr<Texture2D> ShapeRaster::ToTexture(const std::string& name) const {
    auto t = std::make_shared<Texture2D>(width_, height_, name);
    if (pixels_.empty()) return t;  // transparent, as made
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec4 c = glm::clamp(At(x, y), glm::vec4(0), glm::vec4(1));
            // A transparent pixel takes the colour of its most opaque neighbour instead of
            // black, so linear filtering does not draw a dark rim round the shape.
            if (c.a <= 0) {
                float best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        glm::vec4 n = At(x + dx, y + dy);
                        if (n.a > best) {
                            best = n.a;
                            c = glm::vec4(glm::clamp(glm::vec3(n), glm::vec3(0), glm::vec3(1)), 0);
                        }
                    }
            }
            t->SetPixel(x, height_ - 1 - y,
                        glm::u8vec4(static_cast<std::uint8_t>(std::lround(c.r * 255)),
                                    static_cast<std::uint8_t>(std::lround(c.g * 255)),
                                    static_cast<std::uint8_t>(std::lround(c.b * 255)),
                                    static_cast<std::uint8_t>(std::lround(c.a * 255))));
        }
    return t;
}

float ShapeRaster::Circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float ShapeRaster::Box(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float r) {
    // The radius cannot exceed the shorter half side: half sizes 10 and 4 cut a radius of 6 to 4.
    r = std::min({r, halfSize.x, halfSize.y});
    glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(r);
    // The length counts outside the inner box and the min term inside it, so one of the two is 0.
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float ShapeRaster::Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of zero length becomes a round dot at a instead of dividing by zero.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t)) - halfWidth;
}

float ShapeRaster::Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Too few points for an area: the huge distance gives zero coverage.
    if (v.size() < 3) return 1e9f;
    float best = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        float t = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.f, 1.f);
        glm::vec2 d = w - e * t;
        best = std::min(best, glm::dot(d, d));
        // Each edge crossed to the right of p flips `inside`. The strict test on both ends counts
        // a shared vertex once and skips horizontal edges, which would divide by zero below.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -std::sqrt(best) : std::sqrt(best);
}

}  // namespace engine
