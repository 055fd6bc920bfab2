/*
 * Collects quads into parts, starting a new part whenever the texture differs from that of the
 * last one.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

void UiMesh::AddQuad(const std::shared_ptr<Texture2D>& texture, const Vertex2D& a,
                     const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
    // Only the last part is compared, which keeps the drawing order: quads with textures A, B, A
    // make three parts, not two.
    if (parts_.empty() || parts_.back().texture != texture) parts_.push_back({texture, {}});
    auto& v = parts_.back().vertices;
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
    v.push_back(d);
}

void UiMesh::AddRect(const std::shared_ptr<Texture2D>& texture, glm::vec2 lo, glm::vec2 hi,
                     glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color) {
    AddQuad(texture, {{lo.x, lo.y}, {uvLo.x, uvLo.y}, color},
            {{hi.x, lo.y}, {uvHi.x, uvLo.y}, color}, {{hi.x, hi.y}, {uvHi.x, uvHi.y}, color},
            {{lo.x, hi.y}, {uvLo.x, uvHi.y}, color});
}

std::size_t UiMesh::quadCount() const {
    std::size_t n = 0;
    // AddQuad pushes four vertices at a time, so the division is exact.
    for (auto& p : parts_) n += p.vertices.size() / 4;
    return n;
}

}  // namespace engine
