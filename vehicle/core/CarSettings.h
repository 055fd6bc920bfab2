#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace vehicle {

/// Which wheels the engine drives.
enum class DriveType { Rear = 0, Front = 1, All = 2 };

/// How the chassis collider is made: a box with its lower ends cut away, or a convex hull of
/// the body mesh.
enum class ChassisShape { Box = 0, BodyMesh = 1 };

/// How a hit dents the body mesh: every vertex on its own, or precomputed vertex clusters
/// moving as one (coarser, cheaper on big meshes).
enum class DeformationMode { Accurate = 0, Fast = 1 };

/// One point of the engine's full-throttle torque curve.
struct TorquePoint {
    float rpm = 0;
    float torque = 0;  ///< N·m at the crankshaft
};

/// A car's physical tuning, as read from the "physics" object of content/cars.json. Every
/// field has a working default, so a car with an empty object still drives.
struct CarSettings {
    // ---- chassis ----
    float mass = 1200;  ///< kg
    /// Centre of mass relative to the midpoint of the four wheel centres, metres in car axes
    /// (x right, y up, z forward). Low and slightly forward keeps the car planted.
    glm::vec3 centerOfMass{0, 0.05f, 0.05f};
    ChassisShape chassisShape = ChassisShape::Box;
    /// Chassis box size in metres; zero takes the body's bounds, its floor raised to the
    /// wheel centres.
    glm::vec3 colliderSize{0};

    // ---- engine and gearbox ----
    std::vector<TorquePoint> torqueCurve{{1000, 210}, {2500, 280}, {4000, 320},
                                         {5500, 310}, {6500, 270}, {7200, 230}};
    float idleRpm = 900;
    float maxRpm = 7200;  ///< the limiter cuts torque here
    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.93f, 0.78f};  ///< first gear up
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    float shiftUpRpm = 6400;
    float shiftDownRpm = 3200;
    float shiftTime = 0.12f;             ///< seconds without drive while a gear changes
    float drivetrainEfficiency = 0.85f;  ///< 0..1, share of crank torque reaching the wheels
    DriveType drive = DriveType::Rear;

    // ---- brakes ----
    float brakeTorque = 2400;      ///< N·m per wheel at full pedal
    float brakeBias = 0.6f;        ///< 0..1, share of braking on the front axle
    float handbrakeTorque = 3000;  ///< N·m per rear wheel

    // ---- steering ----
    float maxSteerAngle = 34;  ///< degrees at standstill
    /// 0..1: share of the steering angle gone at steerReferenceKmh and above.
    float steerSpeedSensitivity = 0.7f;
    float steerReferenceKmh = 180;  ///< km/h
    float steerSpeed = 200;         ///< degrees per second the front wheels turn

    // ---- suspension ----
    float suspensionTravel = 0.25f;  ///< metres from full droop to the bump stop
    float springStiffness = 38000;   ///< N/m per wheel
    float damperStiffness = 3600;    ///< N·s/m per wheel
    float antiRollFront = 9000;      ///< N/m of compression difference across the axle
    float antiRollRear = 6000;       ///< N/m

    // ---- tyres ----
    float wheelMass = 18;              ///< kg, for the spin inertia
    float longitudinalGrip = 1.15f;    ///< friction coefficient at peak slip
    float lateralGrip = 1.1f;          ///< friction coefficient at peak slip angle
    float peakSlipRatio = 0.1f;        ///< slip ratio of the most traction
    float peakSlipAngle = 7;           ///< degrees of the most cornering force
    float slidingGrip = 0.75f;         ///< 0..1, share of peak grip left when fully sliding
    float rollingResistance = 0.012f;  ///< share of the load that resists rolling

    // ---- aerodynamics and limits ----
    float downforce = 3.0f;     ///< N per (m/s)² pressing the car onto the road
    float airDrag = 0.38f;      ///< N per (m/s)² against the motion
    float topSpeedKmh = 220;    ///< km/h, drive fades out towards it
    float drag = 0.01f;         ///< body linear damping (1/s) the car starts from
    float angularDrag = 0.05f;  ///< body angular damping (1/s)
    /// 1/s of pitch and roll rate taken away per second while every wheel is in the air.
    float airPitchRollDamping = 1.2f;

    // ---- damage ----
    float damageThreshold = 4;      ///< m/s of impact speed below which nothing dents
    float deformRadius = 0.6f;      ///< metres around the contact that dent
    float deformPerSpeed = 0.012f;  ///< metres of dent per m/s of impact above the threshold
    float maxDeformation = 0.25f;   ///< metres any vertex may move from its original place
    float wheelStrength = 45;       ///< m/s of summed nearby impact before a wheel comes off
    float partStrength = 20;        ///< m/s of summed nearby impact before a part falls off
};

}  // namespace vehicle
