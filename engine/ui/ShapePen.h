#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ShapeRaster.h"

namespace engine {

/// Shape distances on a unit square (0..1, y up) scaled to `pixels` per unit: icons and
/// control graphics are drawn in these coordinates whatever their texture size.
struct ShapePen {
    using Distance = ShapeRaster::Distance;

    float pixels;

    glm::vec2 P(glm::vec2 u) const { return u * pixels; }
    Distance Circle(glm::vec2 c, float radius) const {
        return [=, this](glm::vec2 p) { return ShapeRaster::Circle(p, P(c), radius * pixels); };
    }
    /// A box of half size `half`, corners rounded by `round`, turned by `angle` radians.
    Distance Box(glm::vec2 c, glm::vec2 half, float round = 0, float angle = 0) const {
        return [=, this](glm::vec2 p) {
            glm::vec2 q = p;
            if (angle != 0) {
                float co = std::cos(-angle), si = std::sin(-angle);
                glm::vec2 v = p - P(c);
                q = P(c) + glm::vec2(v.x * co - v.y * si, v.x * si + v.y * co);
            }
            return ShapeRaster::Box(q, P(c), half * pixels, round * pixels);
        };
    }
    Distance Line(glm::vec2 a, glm::vec2 b, float halfWidth) const {
        return [=, this](glm::vec2 p) {
            return ShapeRaster::Segment(p, P(a), P(b), halfWidth * pixels);
        };
    }
    Distance Poly(std::vector<glm::vec2> pts) const {
        for (auto& q : pts) q = P(q);
        return [pts = std::move(pts)](glm::vec2 p) { return ShapeRaster::Polygon(p, pts); };
    }
    /// A ring between radii `inner` and `outer`.
    Distance Ring(glm::vec2 c, float inner, float outer) const {
        return [=, this](glm::vec2 p) {
            float d = glm::length(p - P(c));
            return std::max(d - outer * pixels, inner * pixels - d);
        };
    }
};

/// Combinations of shapes.
inline ShapeRaster::Distance Grow(ShapeRaster::Distance d, float pixels) {
    return [d = std::move(d), pixels](glm::vec2 p) { return d(p) - pixels; };
}
inline ShapeRaster::Distance Or(ShapeRaster::Distance a, ShapeRaster::Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) {
        return ShapeRaster::Union(a(p), b(p));
    };
}
inline ShapeRaster::Distance Minus(ShapeRaster::Distance a, ShapeRaster::Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) {
        return ShapeRaster::Subtract(a(p), b(p));
    };
}
inline ShapeRaster::Distance And(ShapeRaster::Distance a, ShapeRaster::Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) {
        return ShapeRaster::Intersect(a(p), b(p));
    };
}

}  // namespace engine
