#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "tests/game/cameras/ChaseCameraFixture.h"

namespace game::test {
namespace {

/// The car stands at (0, 0.5, 0) facing +Z, so the camera rests at (0, 3.5, -6). The wall's
/// front face, 5.6 m behind the car, cuts the line from the car's roof to the camera, and its
/// back face touches the camera's trigger.
class CameraCollisionTest : public ChaseCameraTest {
protected:
    CameraCollisionTest() {
        Frame();
        wall = engine::Node::Create("Wall");
        wall->transform().SetPosition({0, 3.5f, -5.8f});
        wall->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
            c.size = {10, 10, 0.4f};
        });
    }

    glm::vec3 CarPosition() const { return car->transform().position(); }
    glm::vec3 RestWorld() const { return CarPosition() + RestPosition(); }
    /// Where the camera's line of sight to the car starts.
    glm::vec3 Roof() const {
        return CarPosition() + glm::vec3(0, ChaseCameraController::kCarRoof, 0);
    }
    /// Where the line from the roof to the resting camera meets the wall's front face.
    float WallDistance() const { return glm::distance(Roof(), RestWorld()) * 5.6f / 6.0f; }

    engine::Node* wall = nullptr;
};

TEST_F(CameraCollisionTest, AWallBetweenCarAndCameraPullsTheCameraInFrontOfItUntilItGoes) {
    struct Case {
        const char* how;
        bool destroy;  // else moved far away
    } cases[] = {{"destroyed", true}, {"moved away", false}};
    for (const Case& c : cases) {
        if (!wall) {
            wall = engine::Node::Create("Wall");
            wall->transform().SetPosition({0, 3.5f, -5.8f});
            wall->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
                b.size = {10, 10, 0.4f};
            });
        }
        Frames(5);
        EXPECT_EQ(rig.collision->isOverlap, 1) << c.how;
        EXPECT_EQ(rig.collision->overlapCollider.get(), wall->GetComponent<engine::BoxCollider>());
        glm::vec3 pivot = rig.pivot->transform().position();
        glm::vec3 along = engine::math::Normalized(RestWorld() - Roof());
        ExpectNear(engine::math::Normalized(pivot - Roof()), along, 1e-3f,
                   "still on the line to the car");
        EXPECT_NEAR(glm::distance(pivot, Roof()), WallDistance() - rig.collision->offset, 0.02f)
            << "offset in front of the wall";
        Frames(5);
        EXPECT_NEAR(glm::distance(rig.pivot->transform().position(), Roof()),
                    WallDistance() - rig.collision->offset, 0.02f)
            << "the pulled-in camera keeps touching the wall and stays put";

        if (c.destroy)
            engine::Destroy(wall);
        else
            wall->transform().SetPosition({0, 100, 0});
        wall = c.destroy ? nullptr : wall;
        Frames(3);
        EXPECT_EQ(rig.collision->isOverlap, 0) << c.how;
        EXPECT_FALSE(rig.collision->triggerExit) << "consumed by the last correction";
        ExpectNear(PivotLocal(), RestPosition(), 1e-4f, "back at rest");
        if (wall) {
            engine::Destroy(wall);
            wall = nullptr;
            Frame();
        }
    }
}

TEST_F(CameraCollisionTest, SwitchedOffOrGroundedTheCameraStaysAtRest) {
    struct Case {
        bool collisionEnabled, grounded, pulled;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        cam->collisionEnabled = c.collisionEnabled;
        cam->ApplyGroundedNormal(c.grounded);
        Frames(5);
        EXPECT_EQ(rig.collision->isOverlap, 1) << "the trigger counts either way";
        float distance = glm::distance(rig.pivot->transform().position(), CarPosition());
        if (c.pulled) {
            EXPECT_LT(glm::distance(rig.pivot->transform().position(), Roof()), WallDistance());
        } else {
            EXPECT_NEAR(distance, glm::length(RestPosition()), 1e-4f)
                << c.collisionEnabled << c.grounded;
        }
        cam->ApplyGroundedNormal(false);
        cam->collisionEnabled = true;
        rig.collision->SetLocalPositionAndRotation(RestPosition(),
                                                   rig.pivot->transform().localRotation());
    }
}

TEST_F(CameraCollisionTest, TheCarsOwnLayerDoesNotTouchTheTrigger) {
    engine::Destroy(wall);
    engine::Node* part = engine::Node::Create("CarPart");
    part->SetLayer(kCarLayer);
    // The box sits right on the resting camera, so only the layer mask given to the rig keeps the
    // trigger from counting it.
    part->transform().SetPosition(RestWorld());
    part->AddComponent<engine::BoxCollider>();
    Frames(5);
    EXPECT_EQ(rig.collision->isOverlap, 0);
    ExpectNear(PivotLocal(), RestPosition(), 1e-5f, "not pulled");
}

}  // namespace
}  // namespace game::test
