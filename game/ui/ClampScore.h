#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// Keeps a UI label over a 3D object: every frame the label goes to the screen point of the
/// object (plus `offset`) as the main camera sees it.
class ClampScore : public engine::Component {
public:
    /// The label, a node under a canvas (world units there are screen pixels).
    engine::Ref<engine::Node> goScore;
    glm::vec3 offset{0};  ///< world units, added to this node's position

    // After Update, so the label sees where the object ended up this frame.
    void LateUpdate() override;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
