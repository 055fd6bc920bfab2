#pragma once

namespace vehicle {

/// One tyre on the road for one fixed step: the wheel's spin and the contact forces, solved in
/// small sub-steps. In the grip range forces rise with slip and are solved implicitly (stable
/// however stiff the tyre is at low speed); past the peak they follow a falling slip curve.
/// Longitudinal slip compares the wheel's rim speed with the ground speed; lateral slip is the
/// sideways ground speed over the rolling speed (the tangent of the slip angle).
class TyreModel {
public:
    struct Input {
        float load = 0;              ///< N pressing the tyre on the road
        float forwardSpeed = 0;      ///< m/s of the contact patch along the wheel's heading
        float sideSpeed = 0;         ///< m/s of the contact patch to the wheel's right
        float radius = 0.33f;        ///< metres
        float inertia = 1;           ///< kg·m² of the wheel and what turns with it
        float driveTorque = 0;       ///< N·m, positive pushes forward
        float brakeTorque = 0;       ///< N·m, at least 0: resists spin either way, can lock
        float longitudinalGrip = 1;  ///< friction coefficient at the peak
        float lateralGrip = 1;       ///< friction coefficient at the peak
        float peakSlipRatio = 0.1f;
        float peakSlipTan = 0.12f;  ///< tangent of the peak slip angle
        float slidingGrip = 0.75f;  ///< share of peak grip left when sliding
        /// kg of the car this tyre moves; used to predict how the car answers within the step.
        float massShare = 300;
        float dt = 0.02f;  ///< seconds
        int substeps = 4;
    };
    struct Output {
        float forwardForce = 0;  ///< N on the car along the heading, mean over the step
        float sideForce = 0;     ///< N on the car to the right, mean over the step
        float slipRatio = 0;     ///< at the end of the step
        float slipTan = 0;       ///< at the end of the step, positive sliding right
        bool sliding = false;    ///< past the peak in the last sub-step
    };

    /// Advances `spin` (rad/s, positive rolling forward) over the step and gives the forces.
    static Output Step(const Input& in, float& spin);
    /// The wheel in the air: drive and brake act on the spin alone.
    static void SpinFree(const Input& in, float& spin);
    /// Grip share (0..1) at combined slip `slip` measured in peaks: rises to 1 at 1, falls to
    /// `slidingGrip` at 3 and stays there.
    static float SlipCurve(float slip, float slidingGrip);
    /// Below this speed (m/s) slip is measured against it, so a standing tyre stays finite.
    static constexpr float kMinSlipSpeed = 2.5f;
};

}  // namespace vehicle
