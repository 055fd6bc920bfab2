#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;
class Material;

/// A corner of a 2D quad in screen pixels: origin at the bottom-left of the window, y up (the
/// engine's screen convention everywhere: touches, camera screen points, the UI).
struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color{1};  ///< multiplied with the texture, alpha included
    /// Which of its command's textures the quad samples (set by AddQuads).
    float textureSlot = 0;
};

/// A clip rectangle in screen pixels (x, y of the bottom-left corner, width, height).
struct ClipRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// 2D quads drawn over the 3D scene in the order they were added: the UI canvas and any other
/// overlay fill one each frame. The renderer draws it; headless runs only fill and clear it.
class SpriteBatch {
public:
    /// Textures one command of the default UI material can sample: images, icons and glyphs
    /// on different textures still go out in one draw.
    static constexpr int kMaxTextures = 4;

    struct Command {
        std::shared_ptr<Texture2D> texture;  ///< slot 0; null draws untextured
        /// Slots 1.. (default material only).
        std::vector<std::shared_ptr<Texture2D>> moreTextures;
        std::shared_ptr<Material> material;  ///< null: the default UI material
        std::uint32_t firstVertex = 0;       ///< into vertices(); 4 a quad
        std::uint32_t quadCount = 0;
        bool clipped = false;
        ClipRect clip;
    };

    /// Adds quads (4 vertices each, going round the quad). Quads that share material and clip
    /// with the previous call merge into its command when it already has their texture or,
    /// with the default material, has a texture slot left.
    void AddQuads(const std::shared_ptr<Texture2D>& texture, const Vertex2D* vertices,
                  std::size_t quadCount, const std::shared_ptr<Material>& material = nullptr,
                  const ClipRect* clip = nullptr);
    void Clear();

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    std::size_t quadCount() const { return vertices_.size() / 4; }

private:
    std::vector<Vertex2D> vertices_;
    std::vector<Command> commands_;
};

}  // namespace engine
