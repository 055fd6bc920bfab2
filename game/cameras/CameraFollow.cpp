#include "game/cameras/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/NodeTweens.h"
#include "game/cameras/CameraMath.h"

namespace game {
namespace {

constexpr float kLookSeconds = 0.2f;

}  // namespace

void CameraFollow::Start() {
    if (!target) {
        engine::Log::WarningOnce("camera-follow-no-target", "CameraFollow on '", name(),
                                 "' has no target and stays where it is");
        return;
    }
    offset_ = transform().position() - target->transform().position();
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    glm::vec3 goal = target->transform().position();
    if (isLook) {
        // The turn aims at where the target is now; the next frame's turn takes over from
        // wherever this one got to, so the view keeps chasing a moving target.
        glm::vec3 toward = goal - transform().position();
        if (engine::math::Normalized(toward) == glm::vec3(0)) return;
        engine::DORotateQuaternion(node(), engine::math::LookRotation(toward, engine::math::Up()),
                                   kLookSeconds)
            .SetEase(engine::Ease::Linear);
        return;
    }
    glm::vec3 p = transform().position();
    float dt = static_cast<float>(engine::Time::deltaTime());
    transform().SetPosition(p + (goal + offset_ - p) * camera_math::Clamp01(smoothing * dt));
}

void CameraFollow::DeclareRefs(engine::RefList& refs) {
    refs(target);
}

}  // namespace game
