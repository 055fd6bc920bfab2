#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;

/// Paints anti-aliased shapes into an RGBA image for sprites made by code. A shape is a signed
/// distance function in pixels (negative inside), with the origin at the image's lower-left
/// corner and y up; coverage is the part of each pixel inside the edge. Layers are blended
/// over what is painted already.
class ShapeRaster {
public:
    using Distance = std::function<float(glm::vec2)>;

    ShapeRaster(int width, int height);

    /// Whether anyone sees what is painted (yes until told otherwise). A run without a picture
    /// says no before it paints: rasters made from then on paint nothing and stay transparent
    /// at their size, so the sprites made from them keep their sizes and borders.
    static void SetSeen(bool seen);

    /// Blends `color` (straight alpha) wherever the shape covers.
    void Paint(const Distance& shape, glm::vec4 color);
    /// Blends a colour that varies over the image, `colorAt` taking the pixel centre.
    void PaintShaded(const Distance& shape, const std::function<glm::vec4(glm::vec2)>& colorAt);
    /// Clears what the shape covers back to transparent.
    void Erase(const Distance& shape);
    /// A texture of the result (rows top first, as textures keep them).
    std::shared_ptr<Texture2D> ToTexture(const std::string& name) const;

    int width() const { return width_; }
    int height() const { return height_; }
    glm::vec4 At(int x, int y) const;

    // Distances of basic shapes.
    static float Circle(glm::vec2 p, glm::vec2 centre, float radius);
    /// A rectangle with rounded corners; `halfSize` includes the rounding.
    static float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius = 0);
    /// A stroke from a to b, `halfWidth` either side, with round ends.
    static float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
    /// A closed polygon (any winding, may be concave).
    static float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
    static float Union(float a, float b) { return a < b ? a : b; }
    static float Subtract(float a, float b) { return a > -b ? a : -b; }
    static float Intersect(float a, float b) { return a > b ? a : b; }

private:
    int width_, height_;
    std::vector<glm::vec4> pixels_;  // straight alpha, row 0 at the bottom; empty when unseen
};

}  // namespace engine
