#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "vehicle/core/CarTemplate.h"
#include "vehicle/rig/DriverLook.h"

namespace engine {
class Node;
}

namespace vehicle {

class CarController;

/// Makes a car from a template: looks, a RigidBody with the chassis collider, the
/// CarController with its four wheels, CarDamage and UprightReset, on the "Vehicle" layer.
class CarBuilder {
public:
    struct Options {
        /// False builds a car for show (the garage): a kinematic body, no damage, no reset,
        /// engine off, no control.
        bool driveable = true;
        /// Looks from the template (false: the plain placeholder body, for tests).
        bool styledLook = true;
        /// What the styled look's driver wears.
        DriverLook driver;
        engine::Node* parent = nullptr;
    };

    static CarController* Build(const CarTemplate& car, const glm::vec3& position,
                                const glm::quat& rotation, const Options& options);
    static CarController* Build(const CarTemplate& car, const glm::vec3& position,
                                const glm::quat& rotation) {
        return Build(car, position, rotation, Options{});
    }
    /// The layer cars are built on ("Vehicle", named in the first free slot from 8 up when
    /// no layer has that name); the wheels' rays do not see it.
    static int VehicleLayer();
};

}  // namespace vehicle
