#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/profile/GameMode.h"
#include "tests/game/cameras/ChaseCameraFixture.h"

namespace game::test {
namespace {

using engine::math::LookRotation;
using View = ChaseCameraController::View;

float AngleBetween(glm::vec3 a, glm::vec3 b) {
    float d = glm::dot(engine::math::Normalized(a), engine::math::Normalized(b));
    return glm::degrees(std::acos(glm::clamp(d, -1.0f, 1.0f)));
}

/// A box of the level's own (no body), or with `loose` a prop that has a rigid body.
engine::Node* Slab(const char* name, glm::vec3 at, glm::quat rotation, glm::vec3 size,
                   bool loose = false) {
    engine::Node* n = engine::Node::Create(name);
    n->transform().SetPositionAndRotation(at, rotation);
    if (loose)
        n->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) { b.useGravity = false; });
    n->AddComponentWith<engine::BoxCollider>([size](engine::BoxCollider& c) { c.size = size; });
    return n;
}

TEST(ChaseCameraUpGoalTest, TheCarsUpCountsOnlyOnTheRoadAndPastABankedTurnsLean) {
    struct Case {
        const char* what;
        float tilt;  // degrees the car leans from the world's up, about its forward axis
        bool onRoad;
        float goalFromWorld;  // degrees the goal leans from the world's up; -1: in between
    } cases[] = {
        {"flat road", 0, true, 0},
        {"banked turn", 25, true, 0},
        {"steep bank", 45, true, -1},
        {"loop's side", 90, true, 90},
        {"loop's top", 179, true, 179},
        {"loop's side, falling off", 90, false, 0},
        {"upside down in the air", 179, false, 0},
    };
    for (const Case& c : cases) {
        glm::vec3 carUp = engine::math::AngleAxis(c.tilt, {0, 0, 1}) * glm::vec3(0, 1, 0);
        glm::vec3 goal = ChaseCameraController::UpGoal(carUp, c.onRoad);
        EXPECT_NEAR(glm::length(goal), 1, 1e-5f) << c.what;
        float lean = AngleBetween(goal, {0, 1, 0});
        if (c.goalFromWorld < 0) {
            EXPECT_GT(lean, 1) << c.what;
            EXPECT_LT(lean, c.tilt - 1) << c.what;
            EXPECT_NEAR(AngleBetween(goal, carUp), c.tilt - lean, 0.01f) << c.what << ": between";
        } else {
            EXPECT_NEAR(lean, c.goalFromWorld, 0.01f) << c.what;
        }
    }
}

/// A road along +Z on y = 0.5 (the car's origin sits on it) with a vertical loop of radius
/// kRadius whose foot is at z = 0; the loop drifts kShift metres to +X over its turn so the exit
/// passes beside the entry, as the levels' loops do. The car is moved through it along the
/// road at a steady speed, turned as the road turns it.
class ChaseCameraLoopTest : public ChaseCameraTest {
protected:
    static constexpr float kRadius = 12;
    static constexpr float kShift = 10;
    static constexpr float kSpeed = 20;
    static constexpr float kRoadY = 0.5f;
    static constexpr float kApproach = 60;

    ChaseCameraLoopTest() {
        cam->height = ChaseCameraController::kRoadView.height;
        cam->distance = ChaseCameraController::kRoadView.distance;
        // Moved by hand: the car's own box would only fight the road.
        engine::DestroyImmediate(car->GetComponent<engine::BoxCollider>());
        Slab("Road", {kShift / 2, kRoadY - 0.25f, 0}, glm::quat(1, 0, 0, 0),
             {kShift + 10, 0.5f, 2 * kApproach});
        constexpr int kSegments = 72;
        const float length = 2 * glm::pi<float>() * kRadius / kSegments * 1.15f;
        for (int i = 1; i < kSegments; ++i) {
            float turn = 360.0f * static_cast<float>(i) / kSegments;
            Pose p = OnLoop(turn, kRadius + 0.25f);
            Slab("Loop", p.position, LookRotation(p.forward, p.up), {8, 0.5f, length});
        }
        Place(0);
    }

    struct Pose {
        glm::vec3 position, forward, up;
    };
    /// A point `radius` from the loop's axis after `turn` degrees of it, with the road's
    /// direction and the road's up (toward the axis) there.
    static Pose OnLoop(float turn, float radius) {
        float a = glm::radians(turn);
        glm::vec3 axis{kShift * turn / 360, kRoadY + kRadius, 0};
        return {axis + radius * glm::vec3(0, -std::cos(a), std::sin(a)),
                {0, std::sin(a), std::cos(a)},
                {0, std::cos(a), -std::sin(a)}};
    }
    /// The car's pose `travelled` metres from the start of the approach.
    static Pose Along(float travelled) {
        const float loop = 2 * glm::pi<float>() * kRadius;
        if (travelled < kApproach)
            return {{0, kRoadY, travelled - kApproach}, {0, 0, 1}, {0, 1, 0}};
        if (travelled < kApproach + loop)
            return OnLoop(360 * (travelled - kApproach) / loop, kRadius);
        return {{kShift, kRoadY, travelled - kApproach - loop}, {0, 0, 1}, {0, 1, 0}};
    }
    void Place(float travelled) {
        Pose p = Along(travelled);
        car->transform().SetPositionAndRotation(p.position, LookRotation(p.forward, p.up));
        Drive(kSpeed * p.forward);
        body->SetVelocity(kSpeed * p.forward);
    }

    glm::vec3 CameraPosition() const { return rig.camera->transform().position(); }
    glm::vec3 CameraUp() const { return rig.camera->transform().up(); }
};

TEST_F(ChaseCameraLoopTest, TheCameraRidesTheLoopOnTheCarsSideOfTheRoadAndComesBackUpright) {
    const float loop = 2 * glm::pi<float>() * kRadius;
    const float exitAt = kApproach + loop;
    float travelled = 0;
    float uprightAgainAt = -1;
    int framesInLoop = 0;
    while (travelled < exitAt + 2.5f * kSpeed) {
        Frame();
        const glm::vec3 carUp = car->transform().up();
        const glm::vec3 eye = CameraPosition();
        if (travelled < kApproach - 1) {
            EXPECT_EQ(cam->cameraUp, glm::vec3(0, 1, 0)) << "at " << travelled;
            EXPECT_GT(CameraUp().y, 0.8f) << "upright on the road, at " << travelled;
        } else if (travelled > kApproach + 2 && travelled < exitAt - 2) {
            ++framesInLoop;
            // Inside the loop, never through its road: nearer the axis than the road is.
            glm::vec3 axis{0, kRoadY + kRadius, 0};
            float fromAxis = glm::length(glm::vec2(eye.y - axis.y, eye.z - axis.z));
            EXPECT_LT(fromAxis, kRadius - 0.1f) << "at " << travelled;
            EXPECT_GT(glm::dot(CameraUp(), carUp), 0.3f)
                << "the car stays the right way up on screen, at " << travelled;
            glm::vec3 toCar = car->transform().position() - eye;
            EXPECT_GT(glm::dot(toCar, rig.camera->transform().forward()), 0)
                << "the car is ahead of the camera, at " << travelled;
        } else if (travelled > exitAt) {
            bool upright = AngleBetween(cam->cameraUp, {0, 1, 0}) < 2;
            if (upright && uprightAgainAt < 0) uprightAgainAt = travelled;
            if (uprightAgainAt >= 0) {
                EXPECT_TRUE(upright) << "stays upright, at " << travelled;
            }
            EXPECT_GT(CameraUp().y, 0) << "never looking down from upside down, at " << travelled;
        }
        travelled += kSpeed * static_cast<float>(kDt);
        Place(travelled);
    }
    EXPECT_GT(framesInLoop, 100);
    ASSERT_GE(uprightAgainAt, 0) << "never came back to the world's up";
    EXPECT_LT((uprightAgainAt - exitAt) / kSpeed, 1.2f) << "seconds after the loop's foot";
}

TEST_F(ChaseCameraLoopTest, ACarNoLongerDrivingTheLoopTurnsTheCameraBackToTheWorldsUp) {
    struct Case {
        const char* what;
        float belowRoad;  // metres from the road toward the loop's axis
        glm::vec3 velocity;
    } cases[] = {
        // The road is out of reach of the car's wheels: it is falling, not driving.
        {"falling off the top", 4, {0, -8, 0}},
        {"sliding sideways on its roof", 0, {kSpeed, 0, 0}},
        {"crawling upside down", 0, {0, 0, -3}},
    };
    const float loop = 2 * glm::pi<float>() * kRadius;
    for (const Case& c : cases) {
        Place(0);
        cam->Blend(glm::vec3(0, 0, 1));
        for (float travelled = 0; travelled < kApproach + loop / 2;) {
            travelled += kSpeed * static_cast<float>(kDt);
            Place(travelled);
            Frame();
        }
        EXPECT_GT(AngleBetween(cam->cameraUp, {0, 1, 0}), 120) << c.what << ": leaning on top";
        // Held there, so that whatever its velocity the car stays over the loop's top.
        Pose top = OnLoop(180, kRadius - c.belowRoad);
        Drive(c.velocity);
        for (int frame = 0; frame < 60; ++frame) {
            car->transform().SetPositionAndRotation(top.position,
                                                    LookRotation(top.forward, top.up));
            Frame();
        }
        EXPECT_LT(AngleBetween(cam->cameraUp, {0, 1, 0}), 2) << c.what;
    }
}

/// The car on an endless flat road along +Z at a steady speed, no walls.
class ChaseCameraViewTest : public ChaseCameraTest {
protected:
    /// Metres of road straight ahead of the car that the rendering camera sees, up to `far`: the
    /// furthest point of the road's centre line in the field of view (16:9), or `far` when the
    /// horizon itself is in view.
    float RoadAheadInView(float far = 400) const {
        const engine::Camera* lens = rig.camera->GetComponent<engine::Camera>();
        const float tanHalf = std::tan(glm::radians(lens->fieldOfView * 0.5f));
        const glm::vec3 eye = rig.camera->transform().position();
        const glm::quat toView = glm::inverse(rig.camera->transform().rotation());
        const glm::vec3 carAt = car->transform().position();
        float seen = 0;
        for (float ahead = 0.25f; ahead <= far; ahead += 0.25f) {
            glm::vec3 p = toView * (carAt + glm::vec3(0, 0, ahead) - eye);
            bool inView = p.z > 0 && std::fabs(p.y) <= p.z * tanHalf &&
                          std::fabs(p.x) <= p.z * tanHalf * 16 / 9;
            if (inView)
                seen = ahead;
            else if (seen > 0)
                break;
        }
        return seen;
    }
};

TEST_F(ChaseCameraViewTest, TheLevelsViewShowsTwoAndAHalfSecondsOfRoadAhead) {
    struct Case {
        const char* what;
        View view;
        float speed;  // m/s
        bool enough;  // shows at least 2.5 s of road ahead
    } cases[] = {
        {"road view at 90 km/h", ChaseCameraController::kRoadView, 25, true},
        {"road view at 45 km/h", ChaseCameraController::kRoadView, 12.5f, true},
        {"road view at 150 km/h", ChaseCameraController::kRoadView, 42, true},
        {"high view at 90 km/h", ChaseCameraController::kHighView, 25, false},
    };
    for (const Case& c : cases) {
        cam->SetCameraPosition(c.view.side, c.view.height, c.view.distance);
        cam->Blend(0.0f);
        Drive({0, 0, c.speed});
        Frames(150);  // the speed pitch settles
        float seconds = RoadAheadInView() / c.speed;
        if (c.enough) {
            EXPECT_GE(seconds, 2.5f) << c.what;
        } else {
            EXPECT_LT(seconds, 2.5f) << c.what;
        }
        // However far it sees, the car itself stays in the picture.
        glm::vec3 p = glm::inverse(rig.camera->transform().rotation()) *
                      (car->transform().position() - rig.camera->transform().position());
        EXPECT_GT(p.z, 0) << c.what;
        EXPECT_LT(std::fabs(p.y) / p.z, std::tan(glm::radians(30.0f))) << c.what;
    }
}

TEST_F(ChaseCameraViewTest, TheCameraButtonStepsThroughTheModesViewsAndRestsOnEach) {
    struct Case {
        GameMode mode;
        std::vector<View> order;  // from the first press on
    } cases[] = {
        {GameMode::Track,
         {ChaseCameraController::kHighView, ChaseCameraController::kWideView,
          ChaseCameraController::kRoadView}},
        {GameMode::FallBreak,
         {ChaseCameraController::kRoadView, ChaseCameraController::kHighView,
          ChaseCameraController::kCrashView}},
    };
    engine::DestroyImmediate(rig.root);
    for (const Case& c : cases) {
        UserData::ResetForTests();
        UserData::current = std::make_unique<UserData>();
        UserData::current->currentModeSelected = c.mode;
        ChaseCameraRig other = ChaseCameraRig::Create(engine::LayerMask(1u << kCarLayer));
        other.controller->target = body;
        Frame();
        for (const View& v : c.order) {
            other.controller->NextView();
            Frames(30);  // past the glide
            const glm::vec3 rest{v.side, v.height, -v.distance};
            ExpectNear(other.pivot->transform().localPosition(), rest, 1e-4f, "at the view");
            ExpectNear(other.collision->localPosition, rest, 1e-4f, "collision rest follows");
        }
        other.controller->SetEnabled(false);
        const int shown = other.controller->view;
        other.controller->NextView();
        EXPECT_EQ(other.controller->view, shown) << "off, the button waits";
        engine::DestroyImmediate(other.root);
    }
}

/// The car at (0, 0.5, 0) facing +Z; the camera rests 7.5 m behind it.
class ChaseCameraWallTest : public ChaseCameraTest {};

TEST_F(ChaseCameraWallTest, TheCameraStaysOnTheCarsSideOfAWall) {
    struct Case {
        const char* what;
        glm::vec3 at, size;
        bool loose;
        bool pulled;
    } cases[] = {
        // Wholly between car and camera: its trigger never touches it.
        {"thin wall 3 m behind", {0, 2, -3}, {20, 6, 0.2f}, false, true},
        {"thick block 4 m behind", {0, 2, -4.5f}, {20, 6, 2}, false, true},
        {"the camera's own rest inside a wall", {0, 2, -7.5f}, {20, 8, 1}, false, true},
        {"wall beyond the camera", {0, 2, -9}, {20, 6, 0.2f}, false, false},
        {"wall beside the road", {6, 2, -4}, {0.2f, 6, 20}, false, false},
        {"a loose crate 3 m behind", {0, 2, -3}, {1, 1, 1}, true, false},
    };
    cam->SetCameraPosition(ChaseCameraController::kRoadView.side,
                           ChaseCameraController::kRoadView.height,
                           ChaseCameraController::kRoadView.distance);
    cam->Blend(0.0f);
    Frame();
    const glm::vec3 rest = rig.pivot->transform().position();
    for (const Case& c : cases) {
        engine::Node* wall = Slab("Wall", c.at, glm::quat(1, 0, 0, 0), c.size, c.loose);
        Frames(3);
        const glm::vec3 pivot = rig.pivot->transform().position();
        if (c.pulled) {
            float nearFace = c.at.z + c.size.z / 2;
            EXPECT_GT(pivot.z, nearFace) << c.what << ": on the car's side";
            EXPECT_LT(glm::distance(pivot, car->transform().position()),
                      glm::distance(rest, car->transform().position()))
                << c.what;
        } else {
            ExpectNear(pivot, rest, 1e-4f, c.what);
        }
        engine::DestroyImmediate(wall);
        Frames(3);
        ExpectNear(rig.pivot->transform().position(), rest, 1e-4f, "back at rest");
    }
}

TEST_F(ChaseCameraWallTest, APulledInCameraLetsGoOfTheRoadOnceTheWayIsClear) {
    // The trigger holds the road; the pivot was left pressed against it by an earlier
    // correction. Aimed from where it was left, the next correction would find the road again.
    engine::Node* road = Slab("Road", {0, 0, 0}, glm::quat(1, 0, 0, 0), {20, 0.5f, 40});
    Frame();
    rig.collision->overlapCollider = road->GetComponent<engine::BoxCollider>();
    rig.collision->isOverlap = 1;
    rig.pivot->transform().SetPosition({0, 0.1f, -1});
    rig.collision->ExecuteOverlap(car->transform().position());
    ExpectNear(PivotLocal(), rig.collision->localPosition, 1e-5f, "back at rest");
}

}  // namespace
}  // namespace game::test
