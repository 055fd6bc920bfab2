#include "engine/render/SpriteBatch.h"

namespace engine {

namespace {
bool SameClip(const SpriteBatch::Command& c, const ClipRect* clip) {
    if (!clip) return !c.clipped;
    return c.clipped && c.clip.x == clip->x && c.clip.y == clip->y && c.clip.width == clip->width &&
           c.clip.height == clip->height;
}
}  // namespace

void SpriteBatch::AddQuads(const std::shared_ptr<Texture2D>& texture, const Vertex2D* vertices,
                           std::size_t quadCount, const std::shared_ptr<Material>& material,
                           const ClipRect* clip) {
    if (!vertices || quadCount == 0) return;
    if (commands_.empty() || commands_.back().texture != texture ||
        commands_.back().material != material || !SameClip(commands_.back(), clip)) {
        Command c;
        c.texture = texture;
        c.material = material;
        c.firstVertex = static_cast<std::uint32_t>(vertices_.size());
        if (clip) {
            c.clipped = true;
            c.clip = *clip;
        }
        commands_.push_back(std::move(c));
    }
    vertices_.insert(vertices_.end(), vertices, vertices + quadCount * 4);
    commands_.back().quadCount += static_cast<std::uint32_t>(quadCount);
}

void SpriteBatch::Clear() {
    vertices_.clear();
    commands_.clear();
}

}  // namespace engine
