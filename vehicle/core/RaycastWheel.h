#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Node;
class RigidBody;
class Transform;
}  // namespace engine

namespace vehicle {

/// One wheel of a car: a ray down the car's suspension axis finds the road, a spring and damper
/// hold the body up, and the tyre's spin and slip live here between steps. The car's
/// controller owns its wheels and applies their forces; positions are in the car root's local
/// space (metres), x right, y up, z forward.
class RaycastWheel {
public:
    enum Corner { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

    // ---- set up once by the car ----
    /// Wheel centre when the car stands on flat ground.
    glm::vec3 restPosition{0};
    /// Top of the suspension: the wheel centre at full droop hangs `travel` below it.
    glm::vec3 mount{0};
    float radius = 0.33f;  ///< metres
    float width = 0.22f;   ///< metres
    float travel = 0.25f;  ///< metres
    Corner corner = FrontLeft;
    bool steered = false;
    bool driven = false;
    /// The spinning part the player sees (not owned); posed after each step.
    engine::Ref<engine::Node> visual;
    /// The visual's rotation relative to the car at rest (a mirrored wheel is turned half
    /// round).
    glm::quat visualRotation{1, 0, 0, 0};

    // ---- state ----
    /// False once the wheel came off; the car then ignores it.
    bool attached = true;
    bool grounded = false;
    engine::RaycastHit hit;
    float compression = 0;       ///< metres up from full droop; past `travel` on the bump stop
    float compressionSpeed = 0;  ///< metres per second, positive compressing
    float load = 0;              ///< newtons on the tyre
    float spin = 0;              ///< rad/s, positive rolling forward
    float spinAngle = 0;         ///< degrees, for the visual
    float steerAngle = 0;        ///< degrees, positive to the right
    float slipRatio = 0;
    float slipTan = 0;  ///< tangent of the slip angle, positive sliding right
    bool sliding = false;

    bool front() const { return corner == FrontLeft || corner == FrontRight; }
    bool left() const { return corner == FrontLeft || corner == RearLeft; }

    /// Places the mount so the wheel sits at restPosition under `restCompression` metres.
    void SetRest(const glm::vec3& position, float restCompression);
    /// Casts for the road under the car at its current pose; `own` is the car's body, whose
    /// colliders are never taken for the road. Updates grounded, hit, compression and
    /// compressionSpeed.
    bool Cast(const engine::Transform& car, const engine::RigidBody* own, engine::LayerMask mask);
    /// Wheel centre in the car's local space at the current compression.
    glm::vec3 LocalCenter() const;
    /// Puts the visual where the wheel is, steered and turned by its spin; `car` is the car
    /// root's transform (the visual may hang anywhere below it).
    void PoseVisual(const engine::Transform& car) const;
    /// Clears the state (spin, contact, slip) but keeps the set-up.
    void ResetState();
};

}  // namespace vehicle
