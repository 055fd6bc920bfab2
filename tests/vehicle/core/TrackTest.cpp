#include <algorithm>
#include <cmath>

#include "tests/vehicle/core/TrackFixture.h"
#include "vehicle/core/CarDamage.h"

// The car on the pieces a level is made of: loops, banked turns, jumps, and the long straight
// at top speed. A steady driver steers (LaneKeeper) where a player would.

namespace vehicle::test {
namespace {

// Roads stand this high on the ground, as a level's do, so the two surfaces never coincide.
constexpr float kRoadHeight = 0.7f;

TEST_F(DrivingTest, DrivesRoundAVerticalLoopAtSpeed) {
    // Loops as levels lay them, the way out beside the way in, from tight to roomy.
    const struct {
        float radius, shift;
        int car;
        float kmh;
    } cases[] = {
        {11, 11, 0, 100}, {12, 12, 3, 110}, {14, 13, 12, 130}, {14, 13, 7, 95}, {14, 13, 0, 115}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", car " << c.car);
        x += 60;
        engine::TrackPath path({x, kRoadHeight, -20}, 0, 8);
        path.Straight(40).Loop(c.radius, c.shift).Straight(60);
        engine::SplineComputer* road = LayRoad(path);
        const float length = road->spline.length();
        CarController* car = Spawn(c.car, {x, kRoadHeight + 0.05f, 0});
        int hits = 0;
        car->GetComponent<CarDamage>()->onDamagingHit = [&](const DamageHit&) { ++hits; };
        Simulate(0.3);
        Launch(car, c.kmh);
        car->scriptedInput.throttle = 1;
        LaneKeeper keeper(road, 20);
        bool upsideDownAtTop = false;
        float widest = 0;
        double took = SimulateUntil(10, [&] {
            keeper.Steer(car);
            widest = std::max(widest, std::fabs(keeper.offset()));
            upsideDownAtTop = upsideDownAtTop || (Position(car).y > 1.6f * c.radius &&
                                                  car->transform().up().y < -0.8f);
            return keeper.along() > length - 30;
        });
        EXPECT_TRUE(upsideDownAtTop) << "never drove over the top";
        EXPECT_LT(took, 10.0) << "did not come out of the loop";
        EXPECT_LT(widest, 3.5f) << "ran wide to the walls";
        EXPECT_EQ(hits, 0) << "the body struck the road or a wall";
        EXPECT_GT(car->transform().up().y, 0.95f) << "came out on its wheels";
        EXPECT_EQ(car->groundedWheelCount(), 4);
        EXPECT_GT(car->forwardSpeedKmh(), 60);
        engine::DestroyImmediate(car->node());
        engine::DestroyImmediate(road->node());
    }
}

TEST_F(DrivingTest, GoesRoundABankedTurnOnItsWheels) {
    // A 45 m U-turn banked 16 degrees, at a speed its grip carries in each preset.
    const struct {
        BehaviorPreset preset;
        int car;
        float kmh;
    } cases[] = {{BehaviorPreset::Racing, 0, 90},       {BehaviorPreset::Racing, 12, 95},
                 {BehaviorPreset::SemiArcade, 0, 100},  {BehaviorPreset::SemiArcade, 7, 100},
                 {BehaviorPreset::SemiArcade, 12, 105}, {BehaviorPreset::Drift, 3, 85},
                 {BehaviorPreset::Fun, 7, 110},         {BehaviorPreset::Fun, 12, 115}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << PresetName(c.preset) << ", car " << c.car);
        VehicleSettings::Instance().behavior = c.preset;
        x += 150;
        engine::TrackPath path({x, kRoadHeight, -20}, 0, 8);
        path.Straight(40).Turn(180, 45, 16).Straight(60);
        engine::SplineComputer* road = LayRoad(path);
        const float length = road->spline.length();
        CarController* car = Spawn(c.car, {x, kRoadHeight + 0.05f, 0});
        int hits = 0;
        car->GetComponent<CarDamage>()->onDamagingHit = [&](const DamageHit&) { ++hits; };
        Simulate(0.3);
        Launch(car, c.kmh);
        LaneKeeper keeper(road, 20);
        float widest = 0, lowestUp = 1;
        double took = SimulateUntil(12, [&] {
            keeper.Steer(car);
            HoldSpeed(car, c.kmh);
            widest = std::max(widest, std::fabs(keeper.offset()));
            lowestUp = std::min(lowestUp, car->transform().up().y);
            return keeper.along() > length - 30;
        });
        EXPECT_LT(took, 12.0) << "did not come round";
        EXPECT_LT(widest, 3.5f) << "ran wide to the walls";
        EXPECT_EQ(hits, 0);
        EXPECT_GT(lowestUp, 0.9f) << "leaned over further than the bank";
        EXPECT_GT(car->speedKmh(), 0.8f * c.kmh);
        engine::DestroyImmediate(car->node());
        engine::DestroyImmediate(road->node());
    }
}

TEST_F(DrivingTest, LandsJumpsFromThreeToFiveMetresOnItsWheels) {
    const glm::vec3 tilts[] = {{0, 0, 0}, {12, 0, 8}, {-10, 0, -6}};  // level, nose down, up
    float x = 0;
    for (int index : {0, 2, 7, 12}) {
        for (float height : {3.0f, 5.0f}) {
            for (const glm::vec3& tilt : tilts) {
                SCOPED_TRACE(testing::Message() << "car " << index << " from " << height
                                                << " m, tilted " << tilt.x << ", " << tilt.z);
                x += 12;
                CarController* car = VehicleManager::Instance().SpawnPlayerVehicle(
                    index, {x, height, -1000}, engine::math::Euler(tilt));
                Launch(car, 90);
                car->scriptedInput.throttle = 0.5f;
                bool landed = false;
                float highest = 0, lowestUp = 1;
                SimulateUntil(4, [&] {
                    landed = landed || car->groundedWheelCount() > 0;
                    if (landed) {
                        highest = std::max(highest, Position(car).y);
                        lowestUp = std::min(lowestUp, car->transform().up().y);
                    }
                    return false;
                });
                EXPECT_TRUE(landed);
                EXPECT_LT(highest, 0.5f) << "bounced back up";
                EXPECT_GT(lowestUp, 0.9f) << "tipped over on landing";
                EXPECT_EQ(car->groundedWheelCount(), 4);
                EXPECT_GT(car->transform().up().y, 0.99f);
                EXPECT_GT(car->forwardSpeedKmh(), 60) << "drives on";
                engine::DestroyImmediate(car->node());
            }
        }
    }
}

TEST_F(DrivingTest, WeavingGentlyAtSpeedKeepsEveryWheelOnTheRoad) {
    float x = 0;
    for (BehaviorPreset preset :
         {BehaviorPreset::Simulator, BehaviorPreset::Racing, BehaviorPreset::SemiArcade,
          BehaviorPreset::Drift, BehaviorPreset::Fun}) {
        VehicleSettings::Instance().behavior = preset;
        for (int index : {0, 5, 12}) {
            SCOPED_TRACE(testing::Message() << PresetName(preset) << ", car " << index);
            x += 10;
            CarController* car = Spawn(index, {x, 0.05f, -1400});
            Simulate(0.3);
            const float start = 0.95f * car->settings.topSpeedKmh;
            Launch(car, start);
            car->scriptedInput.throttle = 1;
            int lifted = 0, step = 0;
            float lowestUp = 1;
            SimulateUntil(6, [&] {
                car->scriptedInput.steer = 0.15f * std::sin(6.2831853f * step++ * 0.02f / 2.5f);
                lifted += car->groundedWheelCount() < 4;
                lowestUp = std::min(lowestUp, car->transform().up().y);
                return false;
            });
            EXPECT_EQ(lifted, 0) << "steps with a wheel off the road";
            EXPECT_GT(lowestUp, 0.98f);
            EXPECT_GT(car->speedKmh(), 0.85f * start) << "spun or scrubbed off its speed";
            EXPECT_LT(std::fabs(BodySlip(car)), 8.0f);
            engine::DestroyImmediate(car->node());
        }
    }
}

}  // namespace
}  // namespace vehicle::test
