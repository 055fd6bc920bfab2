#include "vehicle/core/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/Dashboard.h"
#include "vehicle/core/DriverInput.h"
#include "vehicle/core/TyreModel.h"
#include "vehicle/core/VehicleSettings.h"

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;
// Tyre forces are solved in this many slices of each fixed step.
constexpr int kTyreSubsteps = 4;
// Spin inertia the engine and gearbox add at the crank (kg·m²), seen through the gear ratio.
constexpr float kEngineInertia = 0.08f;
// Speeds (m/s) under which the pedals change between driving forward and reversing.
constexpr float kStandstill = 0.8f;
constexpr float kReverseTopSpeed = 11.0f;
// Downforce stays on this long after the last wheel leaves the road (a loop's crest).
constexpr float kDownforceGrace = 0.3f;
// A car standing on its wheels with this share of the load grips like one on flat ground;
// more load (landings, loops) adds grip only up to this.
constexpr float kMaxLoadFactor = 2.5f;
// Downforce presses with at most this many times the car's weight, so the springs keep some
// travel at top speed.
constexpr float kMaxDownforce = 1.5f;
// Surface alignment: the body's tilt rate is pulled towards the road's turn plus this many
// radians per second per radian of misalignment, at this blend rate (1/s) at full strength.
constexpr float kAlignRate = 6.0f;
constexpr float kAlignBlend = 12.0f;
// A road turning faster than this (rad/s) is a new surface, not a curve to follow.
constexpr float kMaxRoadTurn = 6.0f;
// Past full travel the bump stop pushes back this share of the overshoot each step, and it
// stops this share of the mass the wheel's corner carries (a little short of all of it, since
// the corners are stopped one by one within the step).
constexpr float kBumpStopFirmness = 0.5f;
constexpr float kBumpStopShare = 0.8f;
// Stability control lets the car turn back out of a slide this much faster (rad/s per radian
// of slide).
constexpr float kRecoverRate = 4.0f;

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    return std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
}

}  // namespace

void CarController::StartEngine() {
    engineRunning_ = true;
}

void CarController::KillEngine() {
    engineRunning_ = false;
}

void CarController::Stop() {
    if (engine::RigidBody* rb = body_.get()) {
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
    }
    for (RaycastWheel& w : wheels) w.spin = 0;
    forwardSpeed_ = 0;
    speedKmh_ = 0;
}

void CarController::Repair() {
    if (CarDamage* damage = GetComponent<CarDamage>()) damage->Repair();
}

void CarController::SetWheelAttached(int index, bool attached) {
    if (index < 0 || index >= static_cast<int>(wheels.size())) return;
    RaycastWheel& w = wheels[index];
    if (w.attached == attached) return;
    w.attached = attached;
    w.ResetState();
}

void CarController::Awake() {
    body_ = GetComponent<engine::RigidBody>();
    // CarBuilder, the one maker of cars, adds the body first.
    KORVANE_ASSERT(body_);
    // The car's own layer holds only cars; on the default layer the rays would lose the road.
    if (node()->layer() != 0) roadMask = roadMask & ~(1u << node()->layer());
    ApplySettings();
    previousForward_ = transform().forward();
}

void CarController::ApplySettings() {
    gearbox_.Configure(settings);
    if (wheels.empty()) return;

    glm::vec3 mid(0);
    float frontZ = 0, rearZ = 0;
    int fronts = 0, rears = 0;
    for (const RaycastWheel& w : wheels) {
        mid += w.restPosition;
        (w.front() ? frontZ : rearZ) += w.restPosition.z;
        ++(w.front() ? fronts : rears);
    }
    mid /= static_cast<float>(wheels.size());
    frontZ = fronts ? frontZ / fronts : mid.z + 1;
    rearZ = rears ? rearZ / rears : mid.z - 1;
    wheelBase_ = std::max(0.5f, frontZ - rearZ);
    glm::vec3 com = mid + settings.centerOfMass;
    if (engine::RigidBody* rb = body_.get()) {
        rb->SetMass(settings.mass);
        rb->SetCenterOfMass(com);
        rb->collisionDetection = engine::CollisionDetectionMode::Continuous;
        rb->maxAngularVelocity = 12;
        rb->drag = settings.drag;
        rb->angularDrag = settings.angularDrag;
    }

    // Each axle carries the weight in proportion to how near the centre of mass it is.
    float frontShare = std::clamp((com.z - rearZ) / wheelBase_, 0.1f, 0.9f);
    staticWheelLoad_ = settings.mass * kGravity / static_cast<float>(wheels.size());
    for (RaycastWheel& w : wheels) {
        float share = w.front() ? frontShare : 1 - frontShare;
        int onAxle = std::max(1, w.front() ? fronts : rears);
        float load = settings.mass * kGravity * share / static_cast<float>(onAxle);
        w.travel = settings.suspensionTravel;
        w.SetRest(w.restPosition, std::min(load / settings.springStiffness, 0.8f * w.travel));
        w.steered = w.front();
        w.driven = settings.drive == DriveType::All ||
                   (settings.drive == DriveType::Front ? w.front() : !w.front());
    }
}

DriveCommand CarController::GatherInput(float dt) {
    if (!canControl) {
        player_.Reset();
        return DriveCommand{0, 0.25f, 0, 0};
    }
    DriveCommand c = DriverInput::Clamped(scriptedInput);
    if (readPlayerInput)
        c = DriverInput::Strongest(c, player_.Step(dt, speedKmh_));
    else
        player_.Reset();
    return c;
}

void CarController::Pedals(const DriveCommand& in, float& throttle, float& brake) {
    // Brake held at a standstill engages reverse; throttle takes the car out of it again.
    if (!reversing_ && canControl && in.brake > 0.1f && in.throttle < 0.1f &&
        forwardSpeed_ < kStandstill)
        reversing_ = true;
    else if (reversing_ && (in.throttle > 0.1f || !canControl) && forwardSpeed_ > -kStandstill)
        reversing_ = false;
    if (reversing_) {
        throttle = in.brake;
        brake = forwardSpeed_ > kStandstill ? in.brake : in.throttle;
        if (forwardSpeed_ > kStandstill) throttle = 0;
    } else {
        throttle = in.throttle;
        brake = in.brake;
        if (forwardSpeed_ < -kStandstill && in.throttle > 0.1f) {
            brake = std::max(brake, in.throttle);
            throttle = 0;
        }
    }
}

void CarController::Steer(float steerInput, float dt, float bodySlipDeg) {
    float speedShare = std::min(1.0f, speedKmh_ / std::max(1.0f, settings.steerReferenceKmh));
    float maxAngle = settings.maxSteerAngle * (1 - settings.steerSpeedSensitivity * speedShare);
    float target = steerInput * maxAngle;
    // Into a slide: at speed the front wheels follow the way the car is travelling.
    if (speedKmh_ > 10 && grounded_ > 0)
        target += std::clamp(tuning_.counterSteer * bodySlipDeg, -settings.maxSteerAngle,
                             settings.maxSteerAngle);
    target = std::clamp(target, -settings.maxSteerAngle, settings.maxSteerAngle);
    float rate = settings.steerSpeed * dt * (std::fabs(target) < std::fabs(steerAngle_) ? 1.5f : 1);
    steerAngle_ += std::clamp(target - steerAngle_, -rate, rate);
    for (RaycastWheel& w : wheels) w.steerAngle = w.steered ? steerAngle_ : 0.0f;
}

float CarController::MassAt(const glm::vec3& point, const glm::vec3& direction) const {
    engine::RigidBody* rb = body_.get();
    if (!rb) return settings.mass;
    glm::vec3 arm = glm::inverse(transform().rotation()) *
                    glm::cross(point - rb->worldCenterOfMass(), direction);
    glm::vec3 inertia = glm::max(rb->inertiaTensor(), glm::vec3(1e-3f));
    float inverse = 1.0f / std::max(1.0f, settings.mass) + glm::dot(arm * arm, 1.0f / inertia);
    return 1.0f / inverse;
}

void CarController::Suspension(float dt) {
    engine::RigidBody* rb = body_.get();
    for (RaycastWheel& w : wheels) {
        if (!w.attached || !w.grounded) {
            w.load = 0;
            continue;
        }
        float x = w.compression;
        float force = settings.springStiffness * x + settings.damperStiffness * w.compressionSpeed;
        if (x > w.travel && dt > 0) {
            // The bump stop takes the rest of the blow in one step like a contact would, and
            // stores nothing, so hard landings and the foot of a loop do not bounce the car.
            // It stops the mass the corner carries: a single wheel landing first stops far
            // less than the whole car, which it would throw back up, spinning.
            float over = x - w.travel;
            float share = kBumpStopShare * MassAt(transform().TransformPoint(w.mount), up_);
            force = settings.springStiffness * w.travel +
                    settings.damperStiffness * w.compressionSpeed +
                    share * (std::max(0.0f, w.compressionSpeed) / dt +
                             kBumpStopFirmness * over / (dt * dt));
        }
        w.load = std::max(0.0f, force);
    }
    // Anti-roll bars share compression between the two wheels of an axle.
    for (int axle = 0; axle < 2; ++axle) {
        RaycastWheel* l = nullptr;
        RaycastWheel* r = nullptr;
        for (RaycastWheel& w : wheels) {
            if (w.front() != (axle == 0) || !w.attached) continue;
            (w.left() ? l : r) = &w;
        }
        if (!l || !r) continue;
        float stiffness = axle == 0 ? settings.antiRollFront : settings.antiRollRear;
        float push = stiffness * (l->compression - r->compression);
        if (l->grounded) l->load = std::max(0.0f, l->load + push);
        if (r->grounded) r->load = std::max(0.0f, r->load - push);
    }
    for (RaycastWheel& w : wheels) {
        if (!w.attached || !w.grounded || w.load <= 0) continue;
        glm::vec3 f = up_ * w.load;
        glm::vec3 at = transform().TransformPoint(w.mount);
        rb->AddForceAtPosition(f, at);
        if (engine::RigidBody* road = w.hit.rigidBody(); road && !road->isKinematic)
            road->AddForceAtPosition(-f, w.hit.point);
    }
}

void CarController::Tyres(float throttle, float brake, float handbrake, float dt) {
    engine::RigidBody* rb = body_.get();
    int driven = 0;
    float drivenSpin = 0;
    for (const RaycastWheel& w : wheels) {
        if (!w.attached || !w.driven) continue;
        ++driven;
        drivenSpin += w.spin;
    }
    drivenSpin = driven ? drivenSpin / static_cast<float>(driven) : 0.0f;
    // The gear follows the car's speed, in the air too (where the wheels spin free): it lands
    // in the gear for the speed it lands at.
    float roadSpin = 0;
    for (const RaycastWheel& w : wheels)
        if (w.attached && w.driven) roadSpin += forwardSpeed_ / w.radius;
    roadSpin = driven ? roadSpin / static_cast<float>(driven) : 0.0f;

    gearbox_.Update(dt, drivenSpin, roadSpin, engineRunning_ ? throttle : 0.0f, reversing_);
    float crank = engineRunning_ ? gearbox_.EngineTorque(throttle) : 0.0f;
    float wheelTorque = crank * gearbox_.WheelTorqueFactor();
    // The drive fades out over the last few per cent before the top speed.
    float top = reversing_ ? kReverseTopSpeed : settings.topSpeedKmh / 3.6f;
    float fade = std::clamp((top - std::fabs(forwardSpeed_)) / (0.04f * top + 0.5f), 0.0f, 1.0f);
    wheelTorque *= fade;
    float perWheel = driven ? wheelTorque / static_cast<float>(driven) : 0.0f;
    float ratio = std::fabs(gearbox_.WheelTorqueFactor()) / settings.drivetrainEfficiency;
    float drivelineInertia =
        driven ? kEngineInertia * ratio * ratio / static_cast<float>(driven) : 0.0f;

    const float massShare = settings.mass / static_cast<float>(std::max(1, grounded_)) * 0.5f;
    const glm::vec3 com = rb->worldCenterOfMass();
    const float peakTan = std::tan(glm::radians(settings.peakSlipAngle));

    for (RaycastWheel& w : wheels) {
        if (!w.attached) continue;
        TyreModel::Input in;
        in.radius = w.radius;
        in.inertia =
            0.5f * settings.wheelMass * w.radius * w.radius + (w.driven ? drivelineInertia : 0.0f);
        in.driveTorque = w.driven ? perWheel : 0.0f;
        float bias = w.front() ? settings.brakeBias : 1 - settings.brakeBias;
        in.brakeTorque = settings.brakeTorque * 2 * bias * brake;
        // ABS eases a wheel that locks; traction control one that spins up.
        if (tuning_.abs > 0 && brake > 0 && w.slipRatio < -1.2f * settings.peakSlipRatio)
            in.brakeTorque *= 1 - 0.7f * tuning_.abs;
        if (tuning_.tractionControl > 0 && in.driveTorque != 0 &&
            std::fabs(w.slipRatio) > 1.2f * settings.peakSlipRatio &&
            (w.slipRatio > 0) == (in.driveTorque > 0)) {
            float over = std::min(1.0f, std::fabs(w.slipRatio) / settings.peakSlipRatio - 1.2f);
            in.driveTorque *= 1 - 0.8f * tuning_.tractionControl * over;
        }
        if (!w.front()) in.brakeTorque += settings.handbrakeTorque * handbrake;
        in.dt = dt;
        in.substeps = kTyreSubsteps;

        if (!w.grounded) {
            TyreModel::SpinFree(in, w.spin);
            w.slipRatio = 0;
            w.slipTan = 0;
            w.sliding = false;
        } else {
            const glm::vec3 n = w.hit.normal;
            glm::vec3 heading = glm::angleAxis(glm::radians(w.steerAngle), up_) * forward_;
            glm::vec3 f = heading - n * glm::dot(heading, n);
            float fl = glm::length(f);
            f = fl > 1e-4f ? f / fl : heading;
            glm::vec3 side = glm::cross(n, f);
            glm::vec3 v = rb->GetPointVelocity(w.hit.point);
            if (const engine::RigidBody* road = w.hit.rigidBody())
                v -= road->GetPointVelocity(w.hit.point);

            in.load = std::min(w.load, kMaxLoadFactor * staticWheelLoad_);
            in.forwardSpeed = glm::dot(v, f);
            in.sideSpeed = glm::dot(v, side);
            in.longitudinalGrip = settings.longitudinalGrip * tuning_.grip;
            in.lateralGrip = settings.lateralGrip * tuning_.grip;
            in.slidingGrip = settings.slidingGrip;
            if (!w.front()) {
                in.lateralGrip *= tuning_.rearLateralGrip;
                in.slidingGrip *= 1 - 0.4f * tuning_.driftFactor;
            }
            in.peakSlipRatio = settings.peakSlipRatio;
            in.peakSlipTan = peakTan;
            // One wheel down (a landing, a kerb) moves a corner of the car, not half of it.
            in.massShare = std::min(massShare, kBumpStopShare * MassAt(w.hit.point, side));
            TyreModel::Output out = TyreModel::Step(in, w.spin);
            w.slipRatio = out.slipRatio;
            w.slipTan = out.slipTan;
            w.sliding = out.sliding;

            float rolling = -settings.rollingResistance * in.load *
                            std::clamp(in.forwardSpeed / 0.5f, -1.0f, 1.0f);
            glm::vec3 force = f * (out.forwardForce + rolling) + side * out.sideForce;
            // Acting a little above the contact patch keeps the body from rolling over in
            // hard corners.
            float height = glm::dot(com - w.hit.point, up_);
            glm::vec3 at = w.hit.point + up_ * (tuning_.tyreForceLift * std::max(0.0f, height));
            rb->AddForceAtPosition(force, at);
            if (engine::RigidBody* road = w.hit.rigidBody(); road && !road->isKinematic)
                road->AddForceAtPosition(-force, w.hit.point);
        }
        w.spinAngle = std::fmod(w.spinAngle + glm::degrees(w.spin * dt), 360.0f);
    }
}

void CarController::Aids(float dt) {
    engine::RigidBody* rb = body_.get();
    glm::vec3 v = rb->velocity();
    glm::vec3 omega = rb->angularVelocity();
    int attached = 0;
    for (const RaycastWheel& w : wheels) attached += w.attached ? 1 : 0;

    if (grounded_ == 0) {
        haveRoadNormal_ = false;
        previousGrounded_ = 0;
        // In the air: a little pitch and roll damping so jumps land flat.
        glm::quat rot = transform().rotation();
        glm::vec3 local = glm::inverse(rot) * omega;
        float keep = 1.0f / (1.0f + settings.airPitchRollDamping * dt);
        local.x *= keep;
        local.z *= keep;
        rb->SetAngularVelocity(rot * local);
        return;
    }
    // On its wheels the body does not precess. A long body turning about an axis skewed to
    // its own (a loop that winds sideways turns the car about the loop's axis, not its own
    // pitch axis) would, by its inertia alone, yaw away from the road's line; real tyres and
    // springs take that moment with no visible slip, ours would only after the car had yawed.
    if (grounded_ >= 2) {
        glm::quat rot = transform().rotation();
        glm::vec3 w = glm::inverse(rot) * omega;
        rb->AddTorque(rot * glm::cross(w, rb->inertiaTensor() * w));
    }
    // Turning with the road: the mean normal under the wheels leads the body's pitch and roll,
    // so the car follows a loop's curve and lands flat instead of relying on its springs alone.
    if (tuning_.surfaceAlign > 0 && grounded_ >= 2) {
        glm::vec3 n(0);
        for (const RaycastWheel& w : wheels)
            if (w.attached && w.grounded) n += w.hit.normal;
        n = glm::normalize(n);
        glm::vec3 follow(0);
        if (haveRoadNormal_ && grounded_ == previousGrounded_) {
            follow = glm::cross(roadNormal_, n) / dt;
            float len = glm::length(follow);
            if (len > kMaxRoadTurn) follow *= kMaxRoadTurn / len;
        }
        glm::vec3 target = follow + glm::cross(up_, n) * kAlignRate;
        glm::vec3 yaw = up_ * glm::dot(omega, up_);
        glm::vec3 tilt = omega - yaw;
        glm::vec3 wanted = target - up_ * glm::dot(target, up_);
        float blend = std::min(1.0f, tuning_.surfaceAlign * kAlignBlend * dt);
        omega = yaw + tilt + (wanted - tilt) * blend;
        rb->SetAngularVelocity(omega);
        roadNormal_ = n;
        haveRoadNormal_ = true;
    } else {
        haveRoadNormal_ = false;
    }
    previousGrounded_ = grounded_;
    if (grounded_ < attached || speedKmh_ < 5) return;

    // Steering helper: part of the heading's turn goes into the velocity, as if the tyres had
    // more grip than they do.
    if (havePreviousForward_ && tuning_.steeringHelper > 0) {
        float turn = SignedAngle(previousForward_, forward_, up_);
        if (std::fabs(turn) < 0.2f) {
            v = glm::angleAxis(turn * tuning_.steeringHelper, up_) * v;
            rb->SetVelocity(v);
        }
    }
    // Stability control: a yaw rate beyond what the steering asks for is taken away.
    if (tuning_.stabilityControl > 0) {
        float yawRate = glm::dot(omega, up_);
        float asked = forwardSpeed_ * std::tan(glm::radians(steerAngle_)) / wheelBase_;
        // No more than the tyres can turn the car at this speed: at speed the wheels' angle
        // asks for far more than that, and a slide would pass as wanted.
        float speed = std::max(1.0f, glm::length(v));
        float gripRate = kGravity * settings.lateralGrip * tuning_.grip / speed;
        float allowed = std::min(std::fabs(asked), gripRate) + 0.15f;
        // Turning back out of a slide may go faster, the more so the wider the slide.
        // (Turning right, positive, leaves the car's travel to its left, a negative slip.)
        if (yawRate * bodySlip_ > 0) allowed += kRecoverRate * std::fabs(glm::radians(bodySlip_));
        float excess = yawRate - std::clamp(yawRate, -allowed, allowed);
        if (excess != 0) {
            float take = excess * std::min(1.0f, tuning_.stabilityControl * 8 * dt);
            rb->SetAngularVelocity(omega - up_ * take);
        }
    }
}

void CarController::Aero(float throttle, float dt) {
    (void)dt;
    engine::RigidBody* rb = body_.get();
    glm::vec3 v = rb->velocity();
    float speed = glm::length(v);
    if (speed > 0.01f) rb->AddForce(-v * (settings.airDrag * speed));
    if (airTime_ < kDownforceGrace) {
        float push = settings.downforce * tuning_.downforce * forwardSpeed_ * forwardSpeed_;
        rb->AddForce(-up_ * std::min(push, kMaxDownforce * settings.mass * kGravity));
    }
    if (adjustDrag) {
        float drag = settings.drag;
        // Lifting off on the road slows the car like engine braking; past the top speed
        // (down a long slope, off a boost) the drag eases it back.
        if (grounded_ > 0 && throttle < 0.05f) drag += 0.04f;
        float top = settings.topSpeedKmh / 3.6f;
        if (grounded_ > 0 && speed > top) drag += std::min(1.0f, (speed - top) / top) * 0.1f;
        rb->drag = drag;
        rb->angularDrag = settings.angularDrag * tuning_.angularDrag;
    }
}

void CarController::FixedUpdate() {
    engine::RigidBody* rb = body_.get();
    const float dt = static_cast<float>(engine::Time::deltaTime());
    engine::Transform& t = transform();
    up_ = t.up();
    forward_ = t.forward();
    right_ = t.right();
    tuning_ = BehaviorTuning::For(VehicleSettings::Instance().behavior);

    grounded_ = 0;
    if (!rb || rb->isKinematic || dt <= 0) {
        // A car for show stands with its wheels where the look put them.
        input_ = {};
        for (RaycastWheel& w : wheels) {
            w.compression = w.travel - (w.mount.y - w.restPosition.y);
            w.PoseVisual(t);
        }
        return;
    }
    // Moved by code since the last step (a respawn, a reset): the body still stands where the
    // step left it, and pushes at the node's points would turn it about that far-off place.
    if (glm::length(rb->position() - t.position()) > 1e-3f ||
        std::fabs(glm::dot(rb->rotation(), t.rotation())) < 0.99999f)
        engine::Physics::SyncTransforms();
    for (RaycastWheel& w : wheels) {
        if (!w.attached) continue;
        if (w.Cast(t, rb, roadMask)) ++grounded_;
    }
    airTime_ = grounded_ > 0 ? 0.0f : airTime_ + dt;

    glm::vec3 v = rb->velocity();
    forwardSpeed_ = glm::dot(v, forward_);
    speedKmh_ = glm::length(v) * 3.6f;
    float sideSpeed = glm::dot(v, right_);
    bodySlip_ =
        speedKmh_ > 10 ? glm::degrees(std::atan2(sideSpeed, std::fabs(forwardSpeed_))) : 0.0f;

    input_ = GatherInput(dt);
    float throttle = 0, brake = 0;
    Pedals(input_, throttle, brake);
    Steer(input_.steer, dt, bodySlip_);
    Suspension(dt);
    Tyres(throttle, brake, input_.handbrake, dt);
    Aids(dt);
    Aero(throttle, dt);

    previousForward_ = forward_;
    havePreviousForward_ = true;
    for (RaycastWheel& w : wheels) w.PoseVisual(t);
}

void CarController::Update() {
    if (!writesDashboard) return;
    Dashboard& d = Dashboard::Instance();
    d.speedKmh = speedKmh_;
    d.rpm = rpm();
    d.maxRpm = settings.maxRpm;
    d.gear = gearbox_.gear();
    d.engineRunning = engineRunning_;
}

void CarController::DeclareRefs(engine::RefList& refs) {
    refs(body_);
}

}  // namespace vehicle
