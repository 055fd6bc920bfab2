#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "vehicle/core/BehaviorTuning.h"
#include "vehicle/core/CarSettings.h"
#include "vehicle/core/DriveCommand.h"
#include "vehicle/core/DriverInput.h"
#include "vehicle/core/Gearbox.h"
#include "vehicle/core/RaycastWheel.h"

namespace engine {
class RigidBody;
}

namespace vehicle {

/// Drives a car: raycast wheels with springs and dampers, tyre forces from slip, the engine
/// through an automatic gearbox to the driven wheels, brakes and handbrake, speed-sensitive
/// steering, anti-roll bars, downforce, a top speed and the driving aids of the current
/// behaviour preset (VehicleSettings::Instance()). Lives on the car's root node next to its
/// RigidBody; all work happens in FixedUpdate, before the physics step.
class CarController : public engine::Component {
public:
    /// The car's tuning; call ApplySettings after changing it on a running car.
    CarSettings settings;
    /// Off: the driver's requests are ignored, the car coasts with a gentle brake.
    bool canControl = true;
    /// The car sets its body's drag and angular drag each step; false when the game took over.
    bool adjustDrag = true;
    /// Reads the keyboard, gamepad and on-screen controls (only the player's car should).
    bool readPlayerInput = false;
    /// Requests from code (AI, replays, tests); combined with the player's, strongest wins.
    DriveCommand scriptedInput;
    /// Writes speed, rpm and gear to Dashboard::Instance() every frame.
    bool writesDashboard = false;
    /// The wheels, filled in by the car builder before the car wakes.
    std::vector<RaycastWheel> wheels;

    void StartEngine();
    /// The engine stops: no drive, rpm falls to zero; brakes and steering still work.
    void KillEngine();
    bool engineRunning() const { return engineRunning_; }

    /// Zeroes the body's linear and angular velocity and every wheel's spin.
    void Stop();
    /// Repairs the car's damage (body shape, lost wheels and parts) when it has a CarDamage.
    void Repair();
    /// Takes a wheel out of use (it came off) or back.
    void SetWheelAttached(int index, bool attached);
    /// Re-applies `settings` to the body, the suspension and the gearbox.
    void ApplySettings();

    /// Speed over the ground in km/h.
    float speedKmh() const { return speedKmh_; }
    /// Speed along the car's heading in km/h, negative reversing.
    float forwardSpeedKmh() const { return forwardSpeed_ * 3.6f; }
    float rpm() const { return engineRunning_ ? gearbox_.rpm() : 0.0f; }
    /// -1 reverse, 1.. forward.
    int gear() const { return gearbox_.gear(); }
    const Gearbox& gearbox() const { return gearbox_; }
    /// Degrees the front wheels are turned, positive right.
    float steerAngle() const { return steerAngle_; }
    int groundedWheelCount() const { return grounded_; }
    /// What the car was asked this step, after canControl.
    const DriveCommand& input() const { return input_; }
    /// The aids of the preset in use this step.
    const BehaviorTuning& tuning() const { return tuning_; }
    engine::RigidBody* body() const { return body_.get(); }
    /// Layers the wheels stand on; the car's own layer is taken out when the car wakes.
    engine::LayerMask roadMask = engine::kDefaultRaycastLayers;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    DriveCommand GatherInput(float dt);
    void Pedals(const DriveCommand& in, float& throttle, float& brake);
    void Steer(float steerInput, float dt, float bodySlipDeg);
    void Suspension(float dt);
    /// Mass (kg) the body shows to a push along `direction` at a world point, its turning
    /// included.
    float MassAt(const glm::vec3& point, const glm::vec3& direction) const;
    void Tyres(float throttle, float brake, float handbrake, float dt);
    void Aids(float dt);
    void Aero(float throttle, float dt);

    engine::Ref<engine::RigidBody> body_;
    Gearbox gearbox_;
    BehaviorTuning tuning_;
    DriveCommand input_;
    DriverInput player_;
    bool engineRunning_ = true;
    bool reversing_ = false;
    float steerAngle_ = 0;
    float speedKmh_ = 0;
    float forwardSpeed_ = 0;  // m/s
    float bodySlip_ = 0;      // degrees, positive sliding to the right
    float staticWheelLoad_ = 3000;
    float wheelBase_ = 2.6f;
    int grounded_ = 0;
    float airTime_ = 0;
    glm::vec3 up_{0, 1, 0}, forward_{0, 0, 1}, right_{1, 0, 0};
    glm::vec3 previousForward_{0, 0, 1};
    bool havePreviousForward_ = false;
    glm::vec3 roadNormal_{0, 1, 0};
    bool haveRoadNormal_ = false;
    int previousGrounded_ = 0;
};

}  // namespace vehicle
