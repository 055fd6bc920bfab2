#pragma once

#include "vehicle/core/VehicleSettings.h"

namespace vehicle {

/// What a behaviour preset changes on top of a car's own tuning: multipliers on grip, drag and
/// downforce, and the strength (0..1 unless noted) of each driving aid.
struct BehaviorTuning {
    float grip = 1;             ///< times the tyres' friction
    float rearLateralGrip = 1;  ///< times the rear tyres' cornering grip on top of `grip`
    /// Moves the heading's change into the velocity: 0 none, 1 the car goes where it points.
    float steeringHelper = 0;
    float tractionControl = 0;   ///< cuts drive torque on wheels spinning past peak slip
    float abs = 0;               ///< eases brakes on wheels locking past peak slip
    float stabilityControl = 0;  ///< pulls the yaw rate towards what the steering asks
    float counterSteer = 0;      ///< steers into a slide by this share of the slide angle
    float angularDrag = 1;       ///< times the body's angular drag
    float downforce = 1;         ///< times the car's downforce
    /// Loosens the rear when it slides: 0 grips, 1 lets it swing out easily.
    float driftFactor = 0;
    /// 0..1: how far above the contact patch tyre forces act, towards the centre of mass;
    /// higher rolls the body less.
    float tyreForceLift = 0.3f;
    /// 0..1: on the road the body turns with the road's surface (loops, ramps, landings)
    /// instead of only through its springs.
    float surfaceAlign = 0;

    static BehaviorTuning For(BehaviorPreset preset);
};

}  // namespace vehicle
