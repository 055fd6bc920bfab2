/*
 * Exercises the gearbox and the tyre model on their own, without a physics world, by feeding them
 * speeds step by step. The gearbox keeps its gear and any shift in progress between updates, so
 * its results depend on the calls before. The tyre model takes its inputs afresh at each step and
 * updates the wheel spin that the caller holds. A small helper closes the loop for the tyre by
 * turning its forces back into speeds for the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "vehicle/core/Gearbox.h"
#include "vehicle/core/TyreModel.h"

namespace vehicle {
namespace {

// Shared by the tyre input and the speed integration in Coast; the two must agree, or the forces
// would act over a different time than the tyre assumed.
constexpr float kDt = 0.02f;

TEST(GearboxTest, ShiftsUpThroughEveryGearAndBackDownWithoutHunting) {
    CarSettings s;
    Gearbox box;
    box.Configure(s);
    const float radius = 0.33f;
    int previous = box.gear();
    int changesUp = 0;
    // Speed up from standstill to past the top speed, then slow to a crawl.
    for (int i = 0; i <= 2000; ++i) {
        // Rises by 0.3 km/h a step to 299.7, then falls from 300 at step 1000 to 0 at step 2000,
        // which is 15 km/h per second each way.
        float kmh = i < 1000 ? i * 0.3f : (2000 - i) * 0.3f;
        float spin = kmh / 3.6f / radius;
        box.Update(kDt, spin, 1, false);
        int g = box.gear();
        if (i < 1000) {
            EXPECT_GE(g, previous) << "down-shift while speeding up at " << kmh << " km/h";
            // Adds one per step with an up-shift, however many gears it climbs, so the total
            // checked at the end also fails if a gear is skipped.
            changesUp += g > previous;
        } else {
            EXPECT_LE(g, previous) << "up-shift while slowing down at " << kmh << " km/h";
        }
        EXPECT_LE(box.rpm(), s.maxRpm);
        EXPECT_GE(box.rpm(), s.idleRpm);
        previous = g;
    }
    EXPECT_EQ(changesUp, box.forwardGears() - 1);
    EXPECT_EQ(box.gear(), 1);
}

TEST(GearboxTest, SpinningDrivenWheelsNeitherHuntNorHoldTheEngineOnTheLimiter) {
    // A launch on full throttle: the road speed rises steadily while the driven wheels spin
    // faster, except while a shift cuts the drive and they fall back to the road's speed.
    CarSettings s;
    const float radius = 0.33f;
    for (float slip : {0.15f, 0.6f}) {
        SCOPED_TRACE(slip);
        Gearbox box;
        box.Configure(s);
        int previous = box.gear(), onLimiter = 0;
        for (int i = 0; i <= 1500; ++i) {
            float road = i * 0.15f / 3.6f / radius;
            // With a slip of 0.6 and the road at 50 rad/s, the wheels turn at 80 and drop back to
            // 50 during a shift. A box that chose gears by wheel spin alone could shift up at 80
            // and straight down again at 50, so this update is given the road's speed too.
            float spin = box.shifting() ? road : road * (1 + slip);
            box.Update(kDt, spin, road, 1, false);
            EXPECT_GE(box.gear(), previous) << "shifted down while speeding up, step " << i;
            previous = box.gear();
            // At full throttle and outside a shift, zero torque means that the limiter cuts in. It
            // is counted for the slip of 0.15 only; with 0.6 the wheels may touch the limiter.
            if (slip < 0.3f && !box.shifting() && box.EngineTorque(1) == 0) ++onLimiter;
        }
        EXPECT_EQ(onLimiter, 0) << "steps with the engine cut by the limiter";
        EXPECT_GE(box.gear(), 4);
    }
}

TEST(GearboxTest, NoTorqueWhileShiftingOrOnTheLimiterAndReverseDrivesBackwards) {
    CarSettings s;
    Gearbox box;
    box.Configure(s);
    box.Update(kDt, 10, 1, false);
    EXPECT_GT(box.EngineTorque(1), 0);
    EXPECT_GT(box.WheelTorqueFactor(), 0);
    EXPECT_EQ(box.EngineTorque(0), 0);

    // Asking for reverse changes the gear at once but starts a shift, and the engine gives no
    // torque until that is over.
    box.Update(kDt, 0, 1, true);
    EXPECT_EQ(box.gear(), -1);
    EXPECT_TRUE(box.shifting());
    EXPECT_EQ(box.EngineTorque(1), 0);
    // Twenty steps are 0.4 s, enough for the shift to finish.
    for (int i = 0; i < 20; ++i) box.Update(kDt, -5, 1, true);
    EXPECT_FALSE(box.shifting());
    EXPECT_GT(box.EngineTorque(1), 0);
    // Engine torque stays positive in reverse; the sign of this factor is what turns the drive
    // backwards.
    EXPECT_LT(box.WheelTorqueFactor(), 0);

    // One gear and a wheel spinning far past the red line.
    s.gearRatios = {2.0f};
    // With a single ratio there is no higher gear to escape into, so the engine speed has to be
    // held at the maximum.
    box.Configure(s);
    box.Update(kDt, 400, 1, false);
    EXPECT_EQ(box.rpm(), s.maxRpm);
    EXPECT_EQ(box.EngineTorque(1), 0);
}

TEST(GearboxTest, TorqueCurveIsLinearBetweenPointsAndFlatPastTheEnds) {
    std::vector<TorquePoint> curve{{1000, 100}, {3000, 300}, {5000, 200}};
    const struct {
        float rpm, torque;
    } cases[] = {{0, 100}, {1000, 100}, {2000, 200}, {3000, 300}, {4500, 225}, {9000, 200}};
    // Halfway from 1000 to 3000 gives 200; 4500 is three quarters of the way from 3000 to 5000, so
    // 300 - 0.75 × 100 = 225.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Gearbox::TorqueAt(curve, c.rpm), c.torque) << c.rpm;
    EXPECT_EQ(Gearbox::TorqueAt({}, 3000), 0);
}

// A plain tyre whose speeds and torques are left for the test to set. At the default load it can
// push with at most 1.1 × 3000 = 3300 N along and 1.05 × 3000 = 3150 N across.
TyreModel::Input Tyre(float load = 3000) {
    TyreModel::Input in;
    in.load = load;
    in.radius = 0.33f;
    in.inertia = 1.2f;
    in.longitudinalGrip = 1.1f;
    in.lateralGrip = 1.05f;
    in.peakSlipRatio = 0.1f;
    in.peakSlipTan = 0.12f;
    in.slidingGrip = 0.75f;
    in.massShare = 300;
    in.dt = kDt;
    in.substeps = 4;
    return in;
}

// The car's speed as the tyre alone would change it, step after step.
float Coast(TyreModel::Input in, float& spin, int steps, float& forward, float& side) {
    float maxForce = 0;
    for (int i = 0; i < steps; ++i) {
        // The input is a private copy, while spin and both speeds belong to the caller and carry
        // over from one call to the next.
        in.forwardSpeed = forward;
        in.sideSpeed = side;
        TyreModel::Output out = TyreModel::Step(in, spin);
        // Full grip changes the speed by 3300 / 300 × 0.02 = 0.22 m/s in one step. Applied to a
        // creep of 0.1 m/s it would leave -0.12, the reversal that the settling test looks for.
        forward += out.forwardForce / in.massShare * kDt;
        side += out.sideForce / in.massShare * kDt;
        maxForce = std::max(maxForce, std::hypot(out.forwardForce, out.sideForce));
    }
    return maxForce;
}

TEST(TyreModelTest, StiffLowSpeedContactsSettleWithoutOvershoot) {
    // A locked wheel creeping forward, a wheel sliding sideways at walking pace: the tyre must
    // stop the motion, not flip it back and forth (the classic low-speed jitter).
    const struct {
        float forward, side, brake;
    } cases[] = {{0.3f, 0, 5000}, {0, 0.4f, 5000}, {0.2f, -0.3f, 5000}, {0, 0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward << ", " << c.side << ", " << c.brake);
        TyreModel::Input in = Tyre();
        in.brakeTorque = c.brake;
        float spin = 0, forward = c.forward, side = c.side;
        float lastForward = forward, lastSide = side;
        for (int i = 0; i < 50; ++i) {
            // One step per call, so that the speeds can be checked after each step and not just at
            // the end.
            Coast(in, spin, 1, forward, side);
            // The product turns negative only when the speed has changed sign. An axis that starts
            // at 0 passes this trivially and is held by the checks against growth below.
            EXPECT_GE(forward * c.forward, -1e-4f) << "forward speed reversed at step " << i;
            EXPECT_GE(side * c.side, -1e-4f) << "side speed reversed at step " << i;
            EXPECT_LE(std::fabs(forward), std::fabs(lastForward) + 1e-5f);
            EXPECT_LE(std::fabs(side), std::fabs(lastSide) + 1e-5f);
            lastForward = forward;
            lastSide = side;
        }
        EXPECT_NEAR(forward, 0, 0.02f);
        EXPECT_NEAR(side, 0, 0.02f);
    }
}

TEST(TyreModelTest, ForcesStayInsideTheFrictionLimit) {
    // A fixed seed, so a failing case comes up again with the same index.
    engine::Random random(7);
    for (int i = 0; i < 500; ++i) {
        TyreModel::Input in = Tyre(random.Range(0.0f, 9000.0f));
        in.driveTorque = random.Range(-4000.0f, 4000.0f);
        in.brakeTorque = random.value() < 0.5f ? 0 : random.Range(0.0f, 6000.0f);
        in.forwardSpeed = random.Range(-70.0f, 70.0f);
        in.sideSpeed = random.Range(-20.0f, 20.0f);
        float spin = random.Range(-250.0f, 250.0f);
        TyreModel::Output out = TyreModel::Step(in, spin);
        // Each force is divided by the limit of its own axis, which makes the friction ellipse a
        // unit circle. The small addend keeps the division finite when the load is close to zero.
        float nx = out.forwardForce / (in.longitudinalGrip * in.load + 1e-3f);
        float ny = out.sideForce / (in.lateralGrip * in.load + 1e-3f);
        EXPECT_LE(std::hypot(nx, ny), 1.0001f) << i;
        EXPECT_TRUE(std::isfinite(spin));
    }
}

TEST(TyreModelTest, FreeWheelRollsWithTheRoadAndTooMuchTorqueSpinsIt) {
    TyreModel::Input in = Tyre();
    float spin = 0, forward = 20, side = 0;
    // The wheel starts at rest on a road moving at 20 m/s and has 0.2 s to reach about 60.6 rad/s.
    Coast(in, spin, 10, forward, side);
    EXPECT_NEAR(spin * in.radius, forward, 0.05f) << "rolling without slip";

    in.driveTorque = 3500;  // more than 1.1 × 3000 N × 0.33 m
    spin = 0;
    forward = 0;
    float maxForce = Coast(in, spin, 50, forward, side);
    EXPECT_GT(spin * in.radius - forward, 1.0f) << "the wheel spins up";
    EXPECT_LE(maxForce, in.longitudinalGrip * in.load * 1.0001f);
    EXPECT_GT(forward, 0);

    in.driveTorque = 0;
    in.brakeTorque = 8000;
    // 60 rad/s is 19.8 m/s at the rim, so the wheel is almost rolling freely when the brake bites.
    spin = 60;
    forward = 20;
    Coast(in, spin, 10, forward, side);
    // Exactly zero: the brake's 8000 Nm far exceed the 1089 Nm the tyre can return, and a locked
    // wheel must be held still, not swing about zero.
    EXPECT_EQ(spin, 0) << "a strong brake locks the wheel";
    EXPECT_LT(forward, 20);
}

}  // namespace
}  // namespace vehicle
