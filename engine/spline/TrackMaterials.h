#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Material;

/// Materials for generated track meshes, whose look lives in their vertex colours.
class TrackMaterials {
public:
    /// "Lit" with vertex colours on, tinted by `tint`; a new material each call.
    static std::shared_ptr<Material> VertexLit(std::string name,
                                               const glm::vec4& tint = glm::vec4(1));
};

}  // namespace engine
