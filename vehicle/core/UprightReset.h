#pragma once

#include "engine/core/Component.h"

namespace vehicle {

class CarController;

/// Rights a car that has lain on its roof or side, nearly still, for `delay` seconds, while
/// VehicleSettings::Instance().autoReset is on. A separate component so the game can switch it
/// off (SetEnabled) and put its own rule on top, calling Right when it decides.
class UprightReset : public engine::Component {
public:
    /// Seconds the car must lie there before it is righted.
    float delay = 3;
    /// The car counts as lying over while its up axis is this close to level or below
    /// (cosine of the angle to the world's up).
    float tiltCos = 0.3f;
    /// m/s; faster than this the car is still tumbling, not lying.
    float stillSpeed = 1.5f;
    /// Metres the car is lifted when righted.
    float lift = 1.0f;

    /// Seconds the car has lain over so far.
    float lyingTime() const { return lying_; }
    /// Stands `car` on its wheels where it is: facing the way it pointed, lifted, at rest.
    static void Right(CarController& car, float lift = 1.0f);

    void FixedUpdate() override;

private:
    float lying_ = 0;
};

}  // namespace vehicle
