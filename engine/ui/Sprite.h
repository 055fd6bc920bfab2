#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;

/// Edge widths of a 9-slice sprite, in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

/// A part of a texture drawn by an Image.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    /// Pixel rectangle in the texture: x, y of its top-left pixel (rows counted from the top,
    /// as the texture stores them), width and height. A zero size means the whole texture.
    glm::vec4 pixelRect{0};
    SpriteBorder border;
    /// Texture pixels per canvas unit: a sliced border of b pixels is b / pixelsPerUnit wide.
    float pixelsPerUnit = 1;

    /// The rectangle in pixels with a zero size replaced by the whole texture.
    glm::vec4 rectInPixels() const;
    /// Width / height of the pixel rectangle; 1 for an empty sprite.
    float aspect() const;
    /// Texture coordinates of the rectangle's lower-left and upper-right corners, with (0, 0)
    /// at the texture's bottom-left as the renderer draws it.
    glm::vec2 uvMin() const;
    glm::vec2 uvMax() const;
};

}  // namespace engine
