/*
 * Resolves a sprite's pixel rectangle and converts it, with rows counted from the top, to texture
 * coordinates counted from the bottom.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture2D.h"

namespace engine {

glm::vec4 Sprite::rectInPixels() const {
    if (!texture) return {0, 0, 1, 1};
    if (pixelRect.z > 0 && pixelRect.w > 0) return pixelRect;
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

float Sprite::aspect() const {
    glm::vec4 r = rectInPixels();
    return r.w > 0 ? r.z / r.w : 1.f;
}

glm::vec2 Sprite::uvMin() const {
    if (!texture) return {0, 0};
    glm::vec4 r = rectInPixels();
    // In a texture 100 high, y = 20 and height 30 give v = 0.5 here and 0.8 in uvMax.
    return {r.x / texture->width(), 1 - (r.y + r.w) / texture->height()};
}

glm::vec2 Sprite::uvMax() const {
    if (!texture) return {1, 1};
    glm::vec4 r = rectInPixels();
    return {(r.x + r.z) / texture->width(), 1 - r.y / texture->height()};
}

}  // namespace engine
