#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

/// Keeps its node at the offset from `target` it had before the first frame, closing the gap
/// with exponential smoothing; in look mode it keeps turning towards the target instead and
/// leaves its position alone.
class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::Node> target;
    /// Rate of the smoothing, per second; at 5 and 60 frames per second about 8.3 % of the
    /// remaining gap is closed each frame.
    float smoothing = 5;
    /// Turn towards the target (a 0.2 s linear turn started every frame) instead of following.
    bool isLook = false;

    /// Own world position minus the target's, taken in Start; (0, 0, 0) before.
    glm::vec3 offset() const { return offset_; }

    void Start() override;
    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    glm::vec3 offset_{0};
};

}  // namespace game
