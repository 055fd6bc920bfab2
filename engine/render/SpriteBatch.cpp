/*
 * Gathers quads into one vertex array and a list of draw commands that each cover a run of it.
 * AddQuads extends the last command or starts another, then copies the vertices and stamps the
 * copies with their texture slot. Clear empties both lists together, since commands index into the
 * vertices.
 */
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
    int slot = -1;
    // Only the last command may grow: joining an earlier one would change the drawing order and
    // split its unbroken run of vertices.
    if (!commands_.empty() && commands_.back().material == material &&
        SameClip(commands_.back(), clip)) {
        Command& c = commands_.back();
        if (c.texture == texture) {
            slot = 0;
        } else if (!material) {
            for (std::size_t k = 0; k < c.moreTextures.size(); ++k)
                if (c.moreTextures[k] == texture) slot = static_cast<int>(k) + 1;
            // Slot 0 is c.texture, so with a limit of 4 this list holds three; a fifth distinct
            // texture starts a new command.
            if (slot < 0 && static_cast<int>(c.moreTextures.size()) + 1 < kMaxTextures) {
                c.moreTextures.push_back(texture);
                slot = static_cast<int>(c.moreTextures.size());
            }
        }
    }
    if (slot < 0) {
        Command c;
        c.texture = texture;
        c.material = material;
        c.firstVertex = static_cast<std::uint32_t>(vertices_.size());
        if (clip) {
            c.clipped = true;
            c.clip = *clip;
        }
        commands_.push_back(std::move(c));
        slot = 0;
    }
    std::size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), vertices, vertices + quadCount * 4);
    for (std::size_t v = first; v < vertices_.size(); ++v)
        vertices_[v].textureSlot = static_cast<float>(slot);
    commands_.back().quadCount += static_cast<std::uint32_t>(quadCount);
}

void SpriteBatch::Clear() {
    vertices_.clear();
    commands_.clear();
}

}  // namespace engine
