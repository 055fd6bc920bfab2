#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "tests/vehicle/core/DrivingFixture.h"
#include "vehicle/core/Dashboard.h"
#include "vehicle/core/DriveInput.h"
#include "vehicle/core/DriverInput.h"
#include "vehicle/core/UprightReset.h"

namespace vehicle::test {
namespace {

TEST_F(DrivingTest, OnItsRoofTheCarIsRightedOnlyWithAutoReset) {
    for (bool autoReset : {true, false}) {
        SCOPED_TRACE(autoReset);
        VehicleSettings::Instance().autoReset = autoReset;
        // Upside down, roof on the road.
        CarController* car = VehicleManager::Instance().SpawnPlayerVehicle(
            0, {0, 1.6f, 0}, engine::math::Euler(0, 30, 180));
        Simulate(2);
        ASSERT_LT(car->transform().up().y, -0.9f) << "lies on its roof";
        Simulate(3);
        if (autoReset) {
            EXPECT_GT(car->transform().up().y, 0.95f);
            EXPECT_NEAR(Heading(car), 30, 5) << "faces the way it lay";
            EXPECT_EQ(car->groundedWheelCount(), 4);
        } else {
            EXPECT_LT(car->transform().up().y, -0.9f);
        }
        engine::DestroyImmediate(car->node());
    }
    // The game's own rule can switch the component off and right the car itself.
    VehicleSettings::Instance().autoReset = true;
    CarController* car = VehicleManager::Instance().SpawnPlayerVehicle(
        0, {0, 1.6f, 0}, engine::math::Euler(0, 0, 180));
    car->GetComponent<UprightReset>()->SetEnabled(false);
    Simulate(6);
    EXPECT_LT(car->transform().up().y, -0.9f);
    UprightReset::Right(*car);
    Simulate(2);
    EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST_F(DrivingTest, MovedByCodeWhileDrivingTheCarDrivesOnFromItsNewPlace) {
    // A respawn or a scripted move sets the node's pose between two steps; the car must push
    // from where it now is, not from where the last step left its body.
    CarController* car = Spawn(0, {0, 0.05f, -600});
    Simulate(0.3);
    Launch(car, 100);
    car->scriptedInput.throttle = 1;
    Simulate(1);
    const struct {
        glm::vec3 to;
        float yaw;
    } moves[] = {{{80, 0.05f, -500}, 40}, {{-80, 0.05f, 400}, -120}, {{5, 0.05f, -590}, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.yaw);
        glm::quat turn = engine::math::Euler(0, m.yaw, 0);
        car->transform().SetPositionAndRotation(m.to, turn);
        car->body()->SetVelocity(turn * glm::vec3(0, 0, 100 / 3.6f));
        car->body()->SetAngularVelocity(glm::vec3(0));
        float lowestUp = 1;
        Simulate(0.1);
        SimulateUntil(2, [&] {
            lowestUp = std::min(lowestUp, car->transform().up().y);
            return false;
        });
        EXPECT_GT(lowestUp, 0.98f);
        EXPECT_EQ(car->groundedWheelCount(), 4);
        EXPECT_NEAR(Heading(car), m.yaw, 5.0f);
        EXPECT_LT(
            glm::length(glm::vec2(Position(car).x, Position(car).z) - glm::vec2(m.to.x, m.to.z)),
            80.0f)
            << "drove on from the new place";
    }
}

TEST_F(DrivingTest, StopZeroesEveryVelocity) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    car->body()->SetVelocity({3, 4, 20});
    car->body()->SetAngularVelocity({1, 2, 0.5f});
    car->Stop();
    EXPECT_EQ(car->body()->velocity(), glm::vec3(0));
    EXPECT_EQ(car->body()->angularVelocity(), glm::vec3(0));
    // Wheel spin is kept apart from the body's velocity. A wheel left spinning would push the
    // stopped car off again through its tyres.
    for (const RaycastWheel& w : car->wheels) EXPECT_EQ(w.spin, 0);
    EXPECT_EQ(car->speedKmh(), 0);
}

TEST_F(DrivingTest, WithoutControlEveryInputIsIgnoredAndTheCarHolds) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    car->canControl = false;
    car->scriptedInput = {1, 0, 1, 0};
    engine::Input::InjectKey(engine::KeyCode::W, true);
    engine::Input::InjectKey(engine::KeyCode::D, true);
    DriveInput::Instance() = DriveInput{1, 0, -1, 0, true};
    Simulate(3);
    EXPECT_LT(car->speedKmh(), 1);
    EXPECT_EQ(car->steerAngle(), 0);
    // Rolling when control goes: the gentle brake slows it, no steering.
    engine::Input::InjectKey(engine::KeyCode::D, false);
    DriveInput::Instance() = DriveInput{1, 0, 0, 0, true};
    car->canControl = true;
    car->scriptedInput = {};
    Simulate(3);
    float moving = car->speedKmh();
    EXPECT_GT(moving, 30) << "the same input drives once control is back";
    car->canControl = false;
    Simulate(1);
    EXPECT_LT(car->speedKmh(), moving);
    EXPECT_EQ(car->input().throttle, 0);
    DriveInput::Instance() = DriveInput{};
}

TEST_F(DrivingTest, KeyboardGamepadAndTouchDriveAndTheStrongestRequestWins) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    engine::Input::InjectKey(engine::KeyCode::UpArrow, true);
    Simulate(2);
    EXPECT_GT(car->forwardSpeedKmh(), 15);
    engine::Input::InjectKey(engine::KeyCode::UpArrow, false);

    const struct {
        DriveCommand a, b, strongest;
    } cases[] = {
        {{1, 0, 0.2f, 0}, {0.5f, 0.3f, -0.6f, 1}, {1, 0.3f, -0.6f, 1}},
        {{0, 0, 1, 0}, {0, 0, -0.4f, 0}, {0, 0, 1, 0}},
        {{2, -1, 5, NAN}, {0, 0, 0, 0}, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        DriveCommand s = DriverInput::Strongest(c.a, c.b);
        EXPECT_EQ(s.throttle, c.strongest.throttle);
        EXPECT_EQ(s.brake, c.strongest.brake);
        EXPECT_EQ(s.steer, c.strongest.steer);
        EXPECT_EQ(s.handbrake, c.strongest.handbrake);
    }
    engine::Input::InjectGamepadConnected(true);
    engine::Input::InjectGamepadAxis(engine::GamepadAxis::LeftTrigger, 1);
    DriveInput::Instance() = DriveInput{0.3f, 0, 0.5f, 0, true};
    DriveCommand read = DriverInput::Read();
    EXPECT_EQ(read.throttle, 0.3f);
    EXPECT_GT(read.brake, 0.9f);
    EXPECT_EQ(read.steer, 0.5f);
    DriveInput::Instance() = DriveInput{};
}

TEST_F(DrivingTest, KeysAndArrowsSteerThroughTheRampAStickAndAWheelAtOnce) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    using engine::GamepadAxis;
    using engine::Input;
    using engine::KeyCode;
    enum class Source { Key, Arrows, Wheel, Stick };
    const struct {
        const char* what;
        Source source;
        float value;  // the key's or arrow's direction, the wheel's or the stick's position
        double seconds;
        float lo, hi;  // the steer the car takes after that long
    } cases[] = {
        {"key D for 0.1 s: a little right", Source::Key, 1, 0.1, 0.04f, 0.2f},
        {"key Left for a second: full left", Source::Key, -1, 1.0, -1, -1},
        {"on-screen arrow for 0.1 s: as the key", Source::Arrows, 1, 0.1, 0.04f, 0.2f},
        {"on-screen arrow for a second: full lock", Source::Arrows, -1, 1.0, -1, -1},
        {"on-screen wheel at half: half at once", Source::Wheel, 0.5f, 0.02, 0.5f, 0.5f},
        {"stick at 0.6: past the dead zone at once", Source::Stick, 0.6f, 0.02, 0.52f, 0.54f},
        {"stick full left: full left at once", Source::Stick, -1, 0.02, -1, -1},
        {"stick at 0.1: inside the dead zone", Source::Stick, 0.1f, 0.5, 0, 0},
    };
    for (const auto& c : cases) {
        switch (c.source) {
            case Source::Key:
                Input::InjectKey(c.value > 0 ? KeyCode::D : KeyCode::LeftArrow, true);
                break;
            case Source::Arrows:
            case Source::Wheel: {
                DriveInput touch;
                touch.steer = c.value;
                touch.active = true;
                touch.digitalSteer = c.source == Source::Arrows;
                DriveInput::Instance() = touch;
                break;
            }
            case Source::Stick:
                Input::InjectGamepadConnected(true);
                Input::InjectGamepadAxis(GamepadAxis::LeftX, c.value);
                break;
        }
        Simulate(c.seconds);
        EXPECT_GE(car->input().steer, c.lo - 1e-3f) << c.what;
        EXPECT_LE(car->input().steer, c.hi + 1e-3f) << c.what;
        Input::Reset();
        DriveInput::Instance() = DriveInput{};
        Simulate(0.5);
        ASSERT_EQ(car->input().steer, 0) << c.what << ": back to centre once let go";
    }
}

TEST_F(DrivingTest, AHalfSecondTapOfAKeyAtTownSpeedIsACorrectionNotATurn) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    Launch(car, 26);
    for (int i = 0; i < 25; ++i) {
        HoldSpeed(car, 26);
        Simulate(0.02);
    }
    const float before = Heading(car);
    engine::Input::InjectKey(engine::KeyCode::D, true);
    for (int i = 0; i < 25; ++i) {
        HoldSpeed(car, 26);
        Simulate(0.02);
    }
    engine::Input::InjectKey(engine::KeyCode::D, false);
    for (int i = 0; i < 75; ++i) {
        HoldSpeed(car, 26);
        Simulate(0.02);
    }
    float turned = std::fabs(Heading(car) - before);
    EXPECT_GT(turned, 4) << "the tap steers";
    EXPECT_LT(turned, 20) << "a switch would turn it about 30 degrees";
}

TEST_F(DrivingTest, BrakeAtAStandstillReversesAndAKilledEngineDoesNotDrive) {
    CarController* car = Spawn(0);
    Simulate(0.3);
    car->scriptedInput.brake = 1;
    Simulate(3);
    EXPECT_EQ(car->gear(), -1);
    EXPECT_LT(car->forwardSpeedKmh(), -10);
    // Full throttle now has to stop a car that is rolling backwards, leave reverse and pick up
    // speed forwards, hence the longer four seconds.
    car->scriptedInput = {1, 0, 0, 0};
    Simulate(4);
    EXPECT_GE(car->gear(), 1);
    EXPECT_GT(car->forwardSpeedKmh(), 10);

    // The car is stopped first, so that any speed seen after the engine is killed could only come
    // from drive and not from rolling on. The throttle set earlier is still held.
    car->Stop();
    car->KillEngine();
    Simulate(2);
    EXPECT_LT(car->speedKmh(), 1);
    EXPECT_EQ(car->rpm(), 0);
    car->StartEngine();
    Simulate(2);
    EXPECT_GT(car->speedKmh(), 10);
}

std::vector<glm::vec3> ScriptedRun() {
    engine::Engine engine;
    VehicleSettings::Instance() = VehicleSettings{};
    engine::Node* ground = engine::Node::Create("Ground");
    auto plane = engine::MeshBuilder::Plane(400, 400, 4, 4);
    ground->AddComponentWith<engine::MeshCollider>(
        [&](engine::MeshCollider& m) { m.SetMesh(plane); });
    VehicleManager::Instance().plainLooks = true;
    CarController* car =
        VehicleManager::Instance().SpawnPlayerVehicle(6, {0, 0.05f, 0}, engine::math::Identity());
    std::vector<glm::vec3> track;
    for (int i = 0; i < 400; ++i) {
        car->scriptedInput = {1, 0, i > 150 ? 0.7f : 0.0f, i > 250 && i < 300 ? 1.0f : 0.0f};
        engine.Step(0.02);
        if (i % 20 == 0) track.push_back(car->transform().position());
    }
    return track;
}

TEST(DeterminismTest, TwoIdenticalRunsGiveIdenticalPositions) {
    std::vector<glm::vec3> a = ScriptedRun();
    std::vector<glm::vec3> b = ScriptedRun();
    ASSERT_EQ(a.size(), b.size());
    // The positions are compared without a tolerance, because the same inputs and step length must
    // repeat the same arithmetic.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "sample " << i;
    EXPECT_GT(glm::length(a.back() - a.front()), 20) << "the run went somewhere";
}

TEST_F(DrivingTest, ManagerSpawnsOnePlayerCarAndItWritesTheDashboard) {
    VehicleManager& m = VehicleManager::Instance();
    ASSERT_EQ(m.templates().size(), 17u);
    EXPECT_EQ(m.IndexOf("Camacho"), 9);
    EXPECT_EQ(m.SpawnPlayerVehicle(99, {}, engine::math::Identity()), nullptr);

    CarController* first = Spawn(0);
    EXPECT_EQ(m.activePlayerVehicle(), first);
    EXPECT_TRUE(first->engineRunning());
    engine::Ref<CarController> firstRef(first);
    CarController* second =
        m.SpawnPlayerVehicle(3, {10, 0.05f, 0}, engine::math::Identity(), true, true, false);
    Simulate(0.1);
    EXPECT_FALSE(firstRef) << "the earlier player car is replaced";
    EXPECT_EQ(m.activePlayerVehicle(), second);
    EXPECT_FALSE(second->engineRunning());

    second->StartEngine();
    second->scriptedInput.throttle = 1;
    Simulate(2);
    const Dashboard& d = Dashboard::Instance();
    EXPECT_NEAR(d.speedKmh, second->speedKmh(), 0.01f);
    EXPECT_GT(d.rpm, second->settings.idleRpm);
    EXPECT_EQ(d.gear, second->gear());
    EXPECT_TRUE(d.engineRunning);

    // A garage car stays put with its wheels at rest and cannot be driven.
    engine::Node* stand = engine::Node::Create("Turntable");
    stand->transform().SetPosition({0, 0, 50});
    CarController* show = m.BuildDisplayCar(12, stand);
    show->scriptedInput.throttle = 1;
    Simulate(1);
    EXPECT_EQ(show->transform().position(), glm::vec3(0, 0, 50));
    EXPECT_FALSE(show->engineRunning());
    EXPECT_EQ(m.activePlayerVehicle(), second);

    m.RemovePlayerVehicle();
    Simulate(0.1);
    EXPECT_EQ(m.activePlayerVehicle(), nullptr);
}

}  // namespace
}  // namespace vehicle::test
