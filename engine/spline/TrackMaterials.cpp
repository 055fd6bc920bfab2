/*
 * Builds a separate Lit material on every call, so changing one result leaves earlier ones as they
 * were.
 */
#include "engine/spline/TrackMaterials.h"

#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> TrackMaterials::VertexLit(std::string name, const glm::vec4& tint) {
    auto m = std::make_shared<Material>("Lit", std::move(name));
    m->EnableKeyword("VERTEX_COLOR");
    m->SetColor(tint);
    return m;
}

}  // namespace engine
