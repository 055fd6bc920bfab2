#include "vehicle/look/CarPreview.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/look/CarLookBuilder.h"

namespace vehicle {

const CarBodyParts& CarPreview::Show(const CarLookSettings& look) {
    if (engine::Node* old = car_.get()) engine::DestroyImmediate(old);
    engine::Node* car = engine::Node::Create("Car", node());
    car_ = car;
    parts_ = BuildCarLook(*car, look);
    return parts_;
}

engine::Node* CarPreview::car() const {
    return car_.get();
}

void CarPreview::FrameCamera(engine::Camera& camera, const engine::Bounds& bounds,
                             glm::vec3 direction, float margin) {
    glm::vec3 dir = engine::math::Normalized(direction);
    if (dir == glm::vec3(0)) dir = {0, 0, 1};
    const float radius = std::max(glm::length(bounds.extents), 0.01f);
    const float halfV = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f;
    const float halfH = std::atan(std::tan(halfV) * std::max(camera.aspect(), 0.01f));
    // Treats the bounds as a sphere and backs off until it fits the narrower half angle. At a 60
    // degree field of view and an aspect above 1, that is 30 degrees with sine 0.5, so margin 1.15
    // gives 2.3 radii.
    const float distance = radius * margin / std::sin(std::min(halfV, halfH));
    engine::Transform& t = camera.transform();
    t.SetPosition(bounds.center - dir * distance);
    t.SetRotation(engine::math::LookRotation(dir));
}

void CarPreview::Update() {
    if (spinSpeed == 0) return;
    const float step = spinSpeed * static_cast<float>(engine::Time::unscaledDeltaTime());
    transform().Rotate({0, step, 0});
}

void CarPreview::DeclareRefs(engine::RefList& refs) {
    refs(car_, parts_.body, parts_.bodyRenderer, parts_.driver, parts_.wheels, parts_.frontBumper,
         parts_.rearBumper, parts_.hood, parts_.spoiler, parts_.detachables);
}

}  // namespace vehicle
