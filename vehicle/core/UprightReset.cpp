#include "vehicle/core/UprightReset.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleSettings.h"

namespace vehicle {

void UprightReset::Right(CarController& car, float lift) {
    engine::Transform& t = car.transform();
    glm::vec3 forward = t.forward();
    forward.y = 0;
    if (glm::length(forward) < 0.1f) {
        // Nose straight up or down: the roof tells which way the car was facing.
        forward = -t.up();
        forward.y = 0;
    }
    if (glm::length(forward) < 0.1f) forward = {0, 0, 1};
    t.SetPositionAndRotation(t.position() + glm::vec3(0, lift, 0),
                             engine::math::LookRotation(forward, {0, 1, 0}));
    car.Stop();
}

void UprightReset::FixedUpdate() {
    CarController* car = GetComponent<CarController>();
    if (!car || !VehicleSettings::Instance().autoReset) {
        lying_ = 0;
        return;
    }
    engine::RigidBody* body = car->body();
    bool over = transform().up().y < tiltCos;
    bool still = !body || (glm::length(body->velocity()) < stillSpeed &&
                           glm::length(body->angularVelocity()) < 1.0f);
    if (!over || !still) {
        lying_ = 0;
        return;
    }
    lying_ += static_cast<float>(engine::Time::deltaTime());
    if (lying_ >= delay) {
        Right(*car, lift);
        lying_ = 0;
    }
}

}  // namespace vehicle
