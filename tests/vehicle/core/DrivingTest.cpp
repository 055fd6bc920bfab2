#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "tests/vehicle/core/DrivingFixture.h"

namespace vehicle::test {
namespace {

TEST_F(DrivingTest, FullThrottlePassesHundredWithinTenSecondsAndKeepsStraight) {
    // Every car in every preset within 10 s; the starter in the default preset, and the quick
    // cars, as soon as an arcade game wants them there.
    const struct {
        int car;
        BehaviorPreset preset;
        double within;  // seconds
    } cases[] = {{0, BehaviorPreset::SemiArcade, 7}, {0, BehaviorPreset::Simulator, 10},
                 {1, BehaviorPreset::Simulator, 10}, {4, BehaviorPreset::SemiArcade, 10},
                 {5, BehaviorPreset::Racing, 8},     {6, BehaviorPreset::Drift, 6},
                 {12, BehaviorPreset::Fun, 3.5},     {12, BehaviorPreset::Simulator, 5},
                 {15, BehaviorPreset::SemiArcade, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "car " << c.car << ", " << PresetName(c.preset));
        VehicleSettings::Instance().behavior = c.preset;
        CarController* car = Spawn(c.car, {c.car * 8.0f, 0.05f, 0});
        Simulate(1);
        EXPECT_EQ(car->groundedWheelCount(), 4);
        EXPECT_LT(car->speedKmh(), 1) << "standing still before the throttle";
        car->scriptedInput.throttle = 1;
        double took = SimulateUntil(10, [&] { return car->speedKmh() >= 100; });
        EXPECT_LE(took, c.within);
        EXPECT_NEAR(Position(car).x, c.car * 8.0f, 1.0) << "drifted off the straight line";
        EXPECT_GT(car->transform().up().y, 0.98f);
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, FullThrottleReachesTheCarsTopSpeedAndNoMore) {
    for (int index : {0, 9, 12}) {
        SCOPED_TRACE(index);
        // Starts far back to leave room for the run: a car at 300 km/h covers about 2080 m in 25
        // s.
        CarController* car = Spawn(index, {index * 8.0f, 0.05f, -1400});
        Simulate(0.3);
        const float top = car->settings.topSpeedKmh;
        // A start at 80% of the top speed spends the 25 s on the slow last part of the climb.
        Launch(car, 0.8f * top);
        car->scriptedInput.throttle = 1;
        float fastest = 0;
        SimulateUntil(25, [&] {
            // The peak is kept, not the final speed, so even a brief overshoot of the top speed is
            // caught.
            fastest = std::max(fastest, car->speedKmh());
            return false;
        });
        EXPECT_GT(fastest, 0.93f * top);
        EXPECT_LT(fastest, top + 3);
        EXPECT_GT(car->gear(), 4) << "in a high gear at speed";
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, StandsAndDrivesAllAlongAKilometresLongBoxRoad) {
    // A level's ground may be one big box: the wheels' rays must find its face along all of it.
    Box("Road", {0, 1.5f, 9900}, {16, 1, 20000});
    // Both ends and points between them are tried. The last start leaves 200 m of road, and 4 s at
    // the 120 km/h allowed below use up no more than 133 m.
    for (float z : {-90.0f, 1.0f, 9900.0f, 19700.0f}) {
        SCOPED_TRACE(z);
        CarController* car = Spawn(0, {0, 2.05f, z});
        Simulate(1);
        EXPECT_EQ(car->groundedWheelCount(), 4);
        EXPECT_NEAR(Position(car).y, 2.0f, 0.1f) << "stands on its wheels at its ride height";
        car->scriptedInput.throttle = 1;
        int airborne = 0;
        SimulateUntil(4, [&] {
            // Adds one for each step in which at least one wheel has lost the road.
            airborne += car->groundedWheelCount() < 4;
            return false;
        });
        EXPECT_EQ(airborne, 0);
        EXPECT_GT(car->speedKmh(), 60);
        EXPECT_LT(car->speedKmh(), 120);
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, BrakingFromHundredStopsWithinASensibleDistance) {
    for (BehaviorPreset preset : {BehaviorPreset::Simulator, BehaviorPreset::SemiArcade}) {
        SCOPED_TRACE(PresetName(preset));
        VehicleSettings::Instance().behavior = preset;
        CarController* car = Spawn(1);
        Simulate(0.5);
        car->scriptedInput.throttle = 1;
        SimulateUntil(15, [&] { return car->speedKmh() >= 100; });
        ASSERT_GE(car->speedKmh(), 100);
        float headingBefore = Heading(car);
        glm::vec3 from = Position(car);
        car->scriptedInput = {0, 1, 0, 0};
        double took = SimulateUntil(10, [&] { return car->speedKmh() < 1; });
        float distance = glm::length(Position(car) - from);
        EXPECT_LT(took, 6.0);
        EXPECT_GT(distance, 25.0f) << "stopped harder than tyres can";
        EXPECT_LT(distance, 55.0f);
        EXPECT_NEAR(Heading(car), headingBefore, 5.0f) << "spun under braking";
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, FullSteerAtModerateSpeedDrivesATightCircleUpright) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        CarController* car = Spawn(0);
        Simulate(0.5);
        auto hold = [&](float kmh) {
            car->scriptedInput.throttle = std::clamp((kmh - car->speedKmh()) / 10, 0.0f, 1.0f);
        };
        double t = SimulateUntil(10, [&] {
            hold(35);
            return car->speedKmh() >= 32;
        });
        ASSERT_LT(t, 10.0);
        car->scriptedInput.steer = steer;
        float turned = 0, last = Heading(car), lowestUp = 1;
        std::vector<glm::vec3> track;
        SimulateUntil(20, [&] {
            hold(35);
            float h = Heading(car);
            float d = h - last;
            d -= 360.0f * std::round(d / 360.0f);
            turned += d;
            last = h;
            lowestUp = std::min(lowestUp, car->transform().up().y);
            track.push_back(Position(car));
            return std::fabs(turned) >= 360;
        });
        EXPECT_GE(std::fabs(turned), 360) << "did not come round";
        EXPECT_GT(turned * steer, 0) << "turned the wrong way";
        EXPECT_GT(lowestUp, 0.9f) << "leaned over or rolled";
        glm::vec3 centre(0);
        for (const glm::vec3& p : track) centre += p;
        centre /= static_cast<float>(track.size());
        float radius = 0;
        for (const glm::vec3& p : track)
            radius += glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
        radius /= static_cast<float>(track.size());
        EXPECT_GT(radius, 4.0f);
        EXPECT_LT(radius, 25.0f);
        EXPECT_GT(car->speedKmh(), 25) << "held its speed in the circle";
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, AtTwoHundredFiftyTheCarGoesUpAThinRampNeverThroughIt) {
    // A 6 cm plate rising at 12 degrees from the ground at z = 40 for 30 metres.
    const float pitch = 12, length = 30, thickness = 0.06f, startZ = 40;
    float s = std::sin(glm::radians(pitch)), c = std::cos(glm::radians(pitch));
    // Half the length along the slope puts the centre at y = 3.12 and z = 54.67, so that the
    // plate's middle plane starts at ground level at z = 40.
    glm::vec3 centre(0, length * 0.5f * s, startZ + length * 0.5f * c);
    // The pitch is negated because a positive turn about X would tip the far end down.
    Box("Ramp", centre, {8, thickness, length}, {-pitch, 0, 0});
    // Height of the plate's middle plane: 10 m past the start it is about 2.13 m.
    auto surfaceAt = [&](float z) { return (z - startZ) * s / c; };

    for (int index : {0, 12}) {
        SCOPED_TRACE(index);
        CarController* car = Spawn(index);
        Simulate(0.3);
        // 250 km/h is 69.4 m/s, or 1.39 m in one step of 0.02 s, many times the plate's 6 cm; a
        // collision test at the step positions alone could miss it.
        Launch(car, 250);
        car->scriptedInput.throttle = 1;
        bool wentUp = false;
        SimulateUntil(1.5, [&] {
            glm::vec3 p = car->body()->worldCenterOfMass();
            // Leaves out the first 3 m, where the car is just climbing on, and the last metre
            // before the edge.
            if (p.z > startZ + 3 && p.z < startZ + length * c - 1) {
                EXPECT_GT(p.y, surfaceAt(p.z) - 0.1f) << "under the ramp at z = " << p.z;
                wentUp = wentUp || p.y > surfaceAt(p.z);
            }
            return p.z > startZ + length * c + 5;
        });
        // The height checks run only over the ramp, so a car that never got there would otherwise
        // pass without one.
        EXPECT_TRUE(wentUp);
        engine::DestroyImmediate(car->node());
    }
}

/// A vertical loop as a triangle strip from the ground at z = `startZ`: its bend eases in
/// over `ease` metres to radius `radius` and out again, and it winds `shift` metres to the
/// right over its length so the way out misses the way in. Every line across it runs along X
/// (it lies on a cylinder), so a car driving straight along it follows the winding.
std::shared_ptr<engine::Mesh> LoopStrip(float radius, float ease, float shift, float startZ,
                                        float halfWidth, float& length) {
    const float turn = 6.2831853f;
    // The bend grows linearly over `ease`, holds, and shrinks over `ease`: 2π in all.
    const float easeAngle = ease / (2 * radius);
    // What the two eased parts leave of the full turn, driven at the full radius. With radius 11
    // and ease 10 each eased part turns 0.4545 rad, so this is about 59.1 m and the whole strip
    // about 79.1 m.
    const float hold = (turn - 2 * easeAngle) * radius;
    length = 2 * ease + hold;
    const float ds = 0.25f;
    auto strip = std::make_shared<engine::Mesh>("Loop");
    float angle = 0, y = 0, z = startZ;
    int steps = static_cast<int>(std::ceil(length / ds));
    for (int i = 0; i <= steps; ++i) {
        // The last row is clamped to the end of the strip, as the rounded-up step count would run
        // past it: 317 × 0.25 = 79.25 against 79.1.
        float s = std::min(length, i * ds);
        float x = shift * s / length;
        strip->positions.push_back({x - halfWidth, y, z});
        strip->positions.push_back({x + halfWidth, y, z});
        if (i > 0) {
            // Row i owns vertices 2i (left) and 2i + 1 (right), so k - 2 and k - 1 are the row
            // before. Both triangles are wound the same way round, which keeps their faces on one
            // side.
            auto k = static_cast<std::uint32_t>(2 * i);
            strip->indices.insert(strip->indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
        // Curvature in radians per metre: halfway through an ease of 10 m to radius 11 it is 0.5 /
        // 11 = 0.045. It is symmetrical from end to end, so the second half undoes the climb of
        // the first and the strip comes back close to the ground.
        float bend = s < ease            ? s / ease / radius
                     : s > length - ease ? (length - s) / ease / radius
                                         : 1 / radius;
        angle += bend * ds;
        y += std::sin(angle) * ds;
        z += std::cos(angle) * ds;
    }
    strip->MarkDirty();
    return strip;
}

TEST_F(DrivingTest, DrivenStraightTheCarFollowsALoopThatWindsSideways) {
    // With nobody steering, the car's turning about the loop's axis, skewed to its own, must
    // not make it yaw away from the winding (a long body would, by its inertia alone).
    const float radius = 11, shift = 10, startZ = 30;
    float length = 0;
    auto strip = LoopStrip(radius, 10, shift, startZ, 4, length);
    engine::Node* loop = engine::Node::Create("Loop");
    loop->AddComponentWith<engine::MeshCollider>(
        [&](engine::MeshCollider& m) { m.SetMesh(strip); });

    const float yaw = glm::degrees(std::atan2(shift, length));
    for (BehaviorPreset preset :
         {BehaviorPreset::Simulator, BehaviorPreset::SemiArcade, BehaviorPreset::Fun}) {
        SCOPED_TRACE(PresetName(preset));
        VehicleSettings::Instance().behavior = preset;
        CarController* car = Spawn(3, {-startZ * std::tan(glm::radians(yaw)), 0.05f, 0}, yaw);
        Simulate(0.3);
        Launch(car, 110);
        car->scriptedInput.throttle = 1;
        bool upsideDownAtTop = false;
        double took = SimulateUntil(8, [&] {
            glm::vec3 p = Position(car);
            upsideDownAtTop =
                upsideDownAtTop || (p.y > 1.6f * radius && car->transform().up().y < -0.8f);
            // The way up runs past startZ + 15 too: done once over the top and down again.
            return upsideDownAtTop && p.y < 1.0f && p.z > startZ + 15;
        });
        EXPECT_TRUE(upsideDownAtTop) << "never drove over the top";
        EXPECT_LT(took, 8.0) << "did not come out of the loop";
        EXPECT_GT(Position(car).x, shift - 2) << "came out where the loop leads";
        EXPECT_LT(Position(car).x, shift + 3);
        EXPECT_LT(Position(car).y, 1.0f);
        EXPECT_GT(car->transform().up().y, 0.9f) << "landed on its wheels";
        EXPECT_GT(car->forwardSpeedKmh(), 40);
        engine::DestroyImmediate(car->node());
    }
}

TEST_F(DrivingTest, StaysStableAtTopSpeedOnTheStraight) {
    VehicleSettings::Instance().behavior = BehaviorPreset::Simulator;
    CarController* car = Spawn(12);
    Simulate(0.3);
    Launch(car, 250);
    car->scriptedInput.throttle = 1;
    float lowestUp = 1;
    int airborneSteps = 0;
    SimulateUntil(6, [&] {
        lowestUp = std::min(lowestUp, car->transform().up().y);
        airborneSteps += car->groundedWheelCount() < 4;
        return false;
    });
    EXPECT_GT(lowestUp, 0.995f);
    EXPECT_EQ(airborneSteps, 0) << "wheels left the road on a flat straight";
    EXPECT_NEAR(Position(car).x, 0, 0.5f);
    EXPECT_GT(car->speedKmh(), 240);
    EXPECT_LT(car->speedKmh(), car->settings.topSpeedKmh + 8);
}

}  // namespace
}  // namespace vehicle::test
