#pragma once

#include <memory>
#include <vector>

#include "engine/render/SpriteBatch.h"

namespace engine {

class Texture2D;

/// The quads of one graphic, grouped by texture in drawing order. Graphics build it in their
/// local units; the canvas takes it to screen pixels.
class UiMesh {
public:
    struct Part {
        std::shared_ptr<Texture2D> texture;
        std::vector<Vertex2D> vertices;  ///< 4 a quad, going round it
    };

    /// Corners given in order round the quad; a triangle repeats its last corner.
    void AddQuad(const std::shared_ptr<Texture2D>& texture, const Vertex2D& a, const Vertex2D& b,
                 const Vertex2D& c, const Vertex2D& d);
    /// An axis-aligned quad from corner `lo` to corner `hi`, sampling `uvLo` to `uvHi`.
    void AddRect(const std::shared_ptr<Texture2D>& texture, glm::vec2 lo, glm::vec2 hi,
                 glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color);
    void Clear() { parts_.clear(); }
    bool empty() const { return parts_.empty(); }
    std::size_t quadCount() const;

    std::vector<Part>& parts() { return parts_; }
    const std::vector<Part>& parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};

}  // namespace engine
