#pragma once

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "vehicle/core/CarBodyParts.h"
#include "vehicle/look/CarLookSettings.h"

namespace engine {
class Camera;
}

namespace vehicle {

/// A turntable for the garage and for looking at looks: shows one car under its node and
/// turns it slowly.
class CarPreview : public engine::Component {
public:
    /// Degrees per second of real time the car turns about Y; 0 holds it still.
    float spinSpeed = 20.0f;

    /// Replaces the car on the turntable with one of `look`, under a child node "Car".
    const CarBodyParts& Show(const CarLookSettings& look);
    const CarBodyParts& parts() const { return parts_; }
    /// The node the look is built under; null before Show.
    engine::Node* car() const;

    /// Puts `camera` where it sees all of `bounds` (world space) looking along `direction`,
    /// with `margin` (1 = touching the frame's edges) to spare.
    static void FrameCamera(engine::Camera& camera, const engine::Bounds& bounds,
                            glm::vec3 direction, float margin = 1.15f);

    void Update() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Ref<engine::Node> car_;
    CarBodyParts parts_;
};

}  // namespace vehicle
