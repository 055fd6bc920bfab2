#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned rectangle given by its lower-left corner and its size (y up).
struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    /// Lower and left edges belong to the rectangle, upper and right ones to the next.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    bool empty() const { return !(size.x > 0 && size.y > 0); }
    /// The overlap of two rectangles; an empty rectangle when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        glm::vec2 lo = glm::max(a.min, b.min);
        glm::vec2 hi = glm::min(a.max(), b.max());
        return {lo, glm::max(hi - lo, glm::vec2(0))};
    }
    static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo, hi - lo}; }
    bool operator==(const Rect& o) const { return min == o.min && size == o.size; }
};

}  // namespace engine
