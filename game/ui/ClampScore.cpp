#include "game/ui/ClampScore.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace game {

void ClampScore::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !goScore) return;
    glm::vec3 screen = camera->WorldToScreenPoint(transform().position() + offset);
    engine::Transform& label = goScore->transform();
    // The label keeps its depth in the canvas; the screen point's z is a distance in metres.
    label.SetPosition({screen.x, screen.y, label.position().z});
}

void ClampScore::DeclareRefs(engine::RefList& refs) {
    refs(goScore);
}

}  // namespace game
