#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/MathUtil.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/GameMode.h"
#include "tests/game/cameras/ChaseCameraFixture.h"

namespace game::test {
namespace {

using engine::Input;

/// A unit direction with this height, heading along +Z.
glm::vec3 Heading(float y) {
    // The z part makes the length 1, so speed * Heading(y) has exactly that speed: y = 0.6 gives z
    // = 0.8. y must stay within -1 to 1, or the square root yields NaN.
    return {0, y, std::sqrt(1 - y * y)};
}

TEST_F(ChaseCameraTest, StartPlacesTheRigBehindTheCarOnTheGameModesFirstView) {
    using View = ChaseCameraController::View;
    struct Case {
        std::optional<GameMode> mode;  // none: no profile loaded
        View view;
        int index;
    } cases[] = {{std::nullopt, {0, 3, 6}, -1},
                 {GameMode::Track, ChaseCameraController::kRoadView, 0},
                 {GameMode::FallBreak, ChaseCameraController::kCrashView, 0}};
    // One rig at a time: two pivots in one place would see each other's triggers.
    engine::DestroyImmediate(rig.root);
    for (const Case& c : cases) {
        UserData::ResetForTests();
        if (c.mode) {
            UserData::current = std::make_unique<UserData>();
            UserData::current->currentModeSelected = *c.mode;
        }
        ChaseCameraRig other = ChaseCameraRig::Create(engine::LayerMask(1u << kCarLayer));
        other.controller->target = body;
        Frame();
        const glm::vec3 rest{c.view.side, c.view.height, -c.view.distance};
        EXPECT_FLOAT_EQ(other.controller->height, c.view.height);
        EXPECT_EQ(other.controller->view, c.index);
        ExpectNear(other.pivot->transform().localPosition(), rest, 1e-5f, "rest");
        ExpectNear(other.root->transform().position(), car->transform().position(), 1e-5f,
                   "on car");
        EXPECT_EQ(other.controller->cameraCollision(), other.collision);
        EXPECT_EQ(other.controller->camera(), other.camera);
        EXPECT_FLOAT_EQ(other.collision->raycastLength, glm::length(rest));
        engine::DestroyImmediate(other.root);
    }
}

// The limit is exclusive: exactly 2 m/s still holds the view, and 2.05 m/s already turns it. Below
// the limit the controller leaves its look direction, target and pitch untouched, but it goes on
// moving the rig with the car.
TEST_F(ChaseCameraTest, AtTwoMetresPerSecondOrLessTheViewHoldsStill) {
    struct Case {
        float speed;
        bool turns;
    } cases[] = {{0, false}, {1.5f, false}, {2, false}, {2.05f, true}, {8, true}};
    for (const Case& c : cases) {
        // Stopping the car for a frame first keeps the previous row's motion from turning the view
        // after it has been set to +Z.
        Drive({0, 0, 0});
        Frame();
        cam->Blend(glm::vec3(0, 0, 1));
        // The zero vector and the pitch of 4 are markers. A held frame must leave both as they
        // are, and the zero is compared with no tolerance, so even a tiny write by the controller
        // shows up.
        cam->targetForward = glm::vec3(0);
        cam->speedLookPitch = 4;
        Drive({c.speed, 0, 0});  // sideways, so following would turn the view
        Frames(5);
        if (c.turns) {
            EXPECT_GT(cam->currentForward.x, 0.01f) << c.speed;
            // The target is the direction of travel with its height limited to -0.0001, which is
            // why a level sideways drive does not give exactly (1, 0, 0).
            ExpectNear(cam->targetForward, {1, -0.0001f, 0}, 1e-5f, "velocity direction");
        } else {
            ExpectNear(cam->currentForward, {0, 0, 1}, 1e-6f, "held");
            ExpectNear(cam->targetForward, {0, 0, 0}, 0, "not taken");
            EXPECT_FLOAT_EQ(cam->speedLookPitch, 4) << c.speed;
        }
        // Either way the rig stays on the car.
        ExpectNear(rig.root->transform().position(), car->transform().position(), 1e-5f, "on car");
    }
}

// The target is the pitch scale, 15 by default, times a speed part plus a slope part. The speed
// part grows from 0 at 5 m/s to 0.5 at 40 m/s: 22.5 m/s is half-way, so 15 × 0.25 = 3.75. A climb
// adds three times the heading's height, a fall adds its size once: 15 × (0.5 + 0.5) = 15.
TEST_F(ChaseCameraTest, SpeedAndSlopeSetThePitchTarget) {
    struct Case {
        float y, speed, pitch;
    } cases[] = {
        {0.34f, 40, 22.8f},                     // climbing a ramp: 15 × (0.5 + 3 × 0.34)
        {0, 5, 0},                              // level and slow
        {0, 3, 0},          {0, 22.5f, 3.75f},  // half-way up the speed scale
        {0, 60, 7.5f},                          // the speed part stops at 40 m/s
        {-0.5f, 40, 15},                        // falling counts once, not three times
    };
    for (const Case& c : cases) {
        Drive(c.speed * Heading(c.y));
        // The target follows the velocity without easing, so two frames are enough here. The pitch
        // that is really applied eases towards it and gets 150 frames further down.
        Frames(2);
        EXPECT_NEAR(cam->targetSpeedLookPitch, c.pitch, 1e-3f) << c.y << " at " << c.speed;
    }
    // The tween changes the scale and not the pitch itself, so the same ramp at 40 m/s now gives
    // 30 × (0.5 + 3 × 0.34) = 45.6 in place of 22.8.
    cam->TweenPitch(30);
    Drive(40.0f * Heading(0.34f));
    Frames(150);
    EXPECT_FLOAT_EQ(cam->maxTargetSpeedLookPitch, 30);
    EXPECT_NEAR(cam->targetSpeedLookPitch, 30 * 1.52f, 1e-3f);
    EXPECT_NEAR(cam->speedLookPitch, 30 * 1.52f, 0.01f) << "settles on its target";
}

// A direct set must win over a tween in progress. If the tween survived, its next frame would
// overwrite the 5 and carry the scale on to 30.
TEST_F(ChaseCameraTest, SettingThePitchScaleStopsARunningPitchTween) {
    cam->TweenPitch(30);
    // Half a second in, the scale has left half of its goal behind without reaching it, which
    // proves that the tween is still running when the setter is called.
    Frames(25);
    EXPECT_GT(cam->maxTargetSpeedLookPitch, 15);
    EXPECT_LT(cam->maxTargetSpeedLookPitch, 30);
    cam->SetMaxTargetLookPitch(5);
    EXPECT_FALSE(cam->tweenMaxLookPitch.IsActive());
    // Three more seconds give a leftover tween ample time to show itself.
    Frames(150);
    EXPECT_FLOAT_EQ(cam->maxTargetSpeedLookPitch, 5);
}

// The height of the look is limited to the range -0.75 to -0.0001, while its horizontal part keeps
// the heading's length. For a height of -0.95 the horizontal length is about 0.312, so the look
// settles on (0, -0.75, 0.312) made unit length, about (0, -0.923, 0.384).
TEST_F(ChaseCameraTest, TheLookSettlesSlightlyDownwardWhateverTheSlope) {
    struct Case {
        float y;      // of the car's heading
        float lookY;  // what the height of the look moves towards
    } cases[] = {{0.6f, -0.0001f}, {0, -0.0001f}, {-0.3f, -0.3f}, {-0.95f, -0.75f}};
    for (const Case& c : cases) {
        Drive(20.0f * Heading(c.y));
        Frames(200);
        // The horizontal part settles on the heading's horizontal length, so the look settles
        // on that length over the limited height.
        glm::vec3 settled = engine::math::Normalized({0, c.lookY, std::sqrt(1 - c.y * c.y)});
        ExpectNear(cam->currentForward, settled, 1e-4f, "settled");
        EXPECT_LT(cam->currentForward.y, 0) << c.y;
        if (c.y >= 0) {
            // A climb of 0.6 settles at -0.0001 / 0.8 = -0.000125, well inside this bound.
            EXPECT_GT(cam->currentForward.y, -0.001f) << "only slightly down";
        }
    }
}

// The limit is exclusive, so 12 m/s switches the wind off. The row at 2 m/s also falls under the
// speed at which the view holds still, and the wind has to stop there too.
TEST_F(ChaseCameraTest, WindBlowsAboveTwelveMetresPerSecond) {
    struct Case {
        float speed;
        bool blowing;
    } cases[] = {{12.5f, true}, {12, false}, {5, false}, {2, false}};
    for (const Case& c : cases) {
        // Each row starts from a blowing wind, so the single frame after the change of speed has
        // to make the decision alone. Without this the rows that expect no wind could pass because
        // it had never started.
        Drive({0, 0, 20});
        Frames(3);
        ASSERT_TRUE(cam->isWindAvailable);
        ASSERT_TRUE(rig.wind->isEmitting());
        Drive({0, 0, c.speed});
        Frame();
        EXPECT_EQ(cam->isWindAvailable, c.blowing) << c.speed;
        EXPECT_EQ(rig.wind->isEmitting(), c.blowing) << c.speed;
    }
}

// At 30 m/s the camera travels 0.6 m a frame, past the half metre, so five frames leave five
// streaks. At 20 m/s it travels 0.4 m and leaves none, although the wind itself is blowing at that
// speed.
TEST_F(ChaseCameraTest, WindStreaksComeOneAFrameOnceTheCameraTravelsHalfAMetre) {
    struct Case {
        float speed;  // the camera travels speed × 0.02 s a frame
        int streaks;
    } cases[] = {{30, 5}, {20, 0}};
    for (const Case& c : cases) {
        Drive({0, 0, c.speed});
        // The wind is read before the rig moves, so each frame sees the camera's travel of the
        // frame before; two frames settle that, and the first of all only starts the effect.
        Frames(2);
        // Drops the streaks of the settling frames and of the previous row, so the count covers
        // just the five frames that follow.
        rig.wind->Clear();
        Frames(5);
        EXPECT_EQ(rig.wind->particleCount(), c.streaks) << c.speed;
        glm::vec3 ahead = body->position() + glm::vec3(0, 0, 15);
        ExpectNear(rig.wind->transform().position(), ahead, 1e-3f, "in front of the car");
        ExpectNear(rig.wind->transform().forward(), {0, 0, 1}, 1e-4f, "along the heading");
    }
}

/// A UI button in the lower-left corner of a 1000 × 1000 screen.
class ChaseCameraTouchTest : public ChaseCameraTest {
protected:
    // The reference resolution equals the screen size, so canvas units are pixels. With anchors
    // and pivot at (0, 0) the button covers 0 to 300 both ways: a touch at (100, 100) begins on it
    // and one at (500, 500) does not.
    ChaseCameraTouchTest() {
        engine::Node* canvasNode = engine::Node::Create("Canvas");
        auto* canvas = canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {1000, 1000};
        });
        canvas->SetScreenSize({1000, 1000});
        engine::Node* button = engine::Node::Create("Button", canvasNode);
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({300, 300});
        rect->SetAnchoredPosition({0, 0});
        button->AddComponent<engine::Image>();
        // 10 m/s is above the 2 m/s at which the view holds still, so the camera is following when
        // the touches begin.
        Drive({0, 0, 10});
        Frames(3);
    }
};

TEST_F(ChaseCameraTouchTest, DragOffsetsHoldWhileTheFingerStaysAndEaseBackOnceLifted) {
    // Down and move need separate frames: the first records where the finger is, and the second
    // has that point to measure its 50 pixels from.
    Frame([] { Input::InjectTouchDown(1, {500, 500}); });
    Frame([] { Input::InjectTouchMove(1, {550, 500}); });
    // Frame time × pixels × 10 gives degrees: 0.02 × 50 × 10 = 10.
    const float yaw = static_cast<float>(kDt) * 50 * 10;
    EXPECT_NEAR(cam->addedLookYaw, yaw, 1e-4f);
    EXPECT_FLOAT_EQ(cam->addedLookPitch, 0) << "the default pitch range is {0, 0}";
    Frames(20);
    EXPECT_NEAR(cam->addedLookYaw, yaw, 1e-4f) << "held while the finger is down";
    // Positive yaw turns the look to the right, which swings the camera to the car's left.
    EXPECT_LT(rig.camera->transform().position().x, car->transform().position().x);

    Frame([] { Input::InjectTouchUp(1, {550, 500}); });
    Frame();
    EXPECT_LT(cam->addedLookYaw, yaw) << "eases back once lifted";
    Frames(150);
    EXPECT_NEAR(cam->addedLookYaw, 0, 1e-3f);
    // The lifted finger's last point is forgotten too, so a later touch with the same id cannot be
    // measured from it.
    EXPECT_TRUE(cam->previousTouchPoints.empty());
}

// Whether a finger counts is decided where it goes down. Finger 2 starts on the button and slides
// to its far corner, yet it neither turns the camera nor gets a stored point, so the one entry
// left belongs to finger 1.
TEST_F(ChaseCameraTouchTest, AFingerThatBeganOverTheUiDoesNothing) {
    Frame([] { Input::InjectTouchDown(1, {500, 500}); });
    Frame([] { Input::InjectTouchMove(1, {520, 500}); });
    const float yaw = cam->addedLookYaw;
    ASSERT_GT(yaw, 0);

    Frame([] { Input::InjectTouchDown(2, {100, 100}); });
    for (int i = 1; i <= 5; ++i)
        Frame([i] { Input::InjectTouchMove(2, {100.0f + 40 * i, 100.0f + 40 * i}); });
    EXPECT_FLOAT_EQ(cam->addedLookYaw, yaw);
    EXPECT_EQ(cam->previousTouchPoints.size(), 1u);
    Frame([] { Input::InjectTouchUp(2, {300, 300}); });
    Frame();
    EXPECT_FLOAT_EQ(cam->addedLookYaw, yaw) << "its lift does not end the other drag";

    // Alone, a finger over the UI lets the offsets ease back as if nothing touched the screen.
    Frame([] { Input::InjectTouchUp(1, {520, 500}); });
    // Finger 3 stays down on the button during the whole wait. Easing back therefore depends on
    // having no finger that counts, not on an empty screen.
    Frame([] { Input::InjectTouchDown(3, {100, 100}); });
    Frames(150);
    EXPECT_NEAR(cam->addedLookYaw, 0, 1e-3f);
}

// The unlimited pitch is -dy × 0.02 × 10. Dragging 20 pixels up gives -4, inside -10..5, while 100
// up asks for -20 and stops at -10, and 100 down asks for 20 and stops at 5.
TEST_F(ChaseCameraTouchTest, DraggingKeepsThePitchWithinTheAirRange) {
    struct Case {
        FloatRange range;
        float dy;  // screen pixels, y up
        float pitch;
    } cases[] = {
        {{0, 0}, 100, 0},     {{0, 0}, -100, 0},  {{-10, 5}, -100, 5},
        {{-10, 5}, 100, -10}, {{-10, 5}, 20, -4},
    };
    std::optional<float> level;  // the camera's height over the car without a pitch
    for (const Case& c : cases) {
        // Clears the offset of the row before, since the next drag adds to whatever is there.
        cam->ResetRotation();
        cam->onAirClampPitch = c.range;
        Frame([] { Input::InjectTouchDown(1, {500, 500}); });
        Frame([&c] { Input::InjectTouchMove(1, {500, 500 + c.dy}); });
        EXPECT_NEAR(cam->addedLookPitch, c.pitch, 1e-4f)
            << c.range.min << ".." << c.range.max << " by " << c.dy;
        float above = rig.camera->transform().position().y - car->transform().position().y;
        // The first row must be one with a pitch of 0, because its height is what the tilted rows
        // are compared with.
        if (!level) level = above;
        // Dragging up tilts the look up, which lowers the camera behind the car.
        if (c.pitch < 0) {
            EXPECT_LT(above, *level - 0.1f) << c.dy;
        }
        if (c.pitch > 0) {
            EXPECT_GT(above, *level + 0.1f) << c.dy;
        }
        // Lifting ends the drag, so the next row can put finger 1 down afresh.
        Frame([&c] { Input::InjectTouchUp(1, {500, 500 + c.dy}); });
    }
}

// Grounded mode overrides both the pivot's pose and the slope's pitch: the car keeps climbing at
// 30 m/s throughout, yet the pitch target must drop to 0 and the applied pitch must ease after it.
TEST_F(ChaseCameraTest, GroundedModeHoldsThePivotAtRestEveryFrame) {
    Drive(30.0f * Heading(0.3f));
    Frames(60);
    ASSERT_GT(cam->speedLookPitch, 10);
    cam->ApplyGroundedNormal(true);
    EXPECT_TRUE(cam->IsGroundedNormalApplied());
    for (int i = 0; i < 120; ++i) {
        // The pivot is knocked away before every frame, so a single reset when the mode is
        // switched on would not pass.
        rig.pivot->transform().SetLocalPosition({2, 1, -1});
        Frame();
        ExpectNear(PivotLocal(), RestPosition(), 1e-5f, "back at rest");
        ExpectNear(rig.pivot->transform().localRotation() * glm::vec3(0, 0, 1),
                   engine::math::Normalized(-RestPosition()), 1e-4f, "looking at the car");
    }
    EXPECT_FLOAT_EQ(cam->targetSpeedLookPitch, 0);
    EXPECT_NEAR(cam->speedLookPitch, 0, 0.01f) << "eases to level";

    cam->ApplyGroundedNormal(false);
    rig.pivot->transform().SetLocalPosition({2, 1, -1});
    // The mode is already off, so this call must change nothing. A reset here would show, as the
    // pivot was moved just before.
    cam->ApplyGroundedNormal(false);
    ExpectNear(PivotLocal(), {2, 1, -1}, 0, "no change, no reset");
    // No frame runs between these two calls, so the pivot can only get back to rest through the
    // calls themselves and not through the per-frame hold.
    cam->ApplyGroundedNormal(true);
    cam->ApplyGroundedNormal(false);
    ExpectNear(PivotLocal(), RestPosition(), 1e-5f, "switching off resets");
}

// Blend first turns the rig to the flattened heading and rewrites the pivot's local pose so that
// the camera stays where it was in the world. Only then does the pivot travel to rest, so the
// viewer sees no cut.
TEST_F(ChaseCameraTest, BlendMovesThePivotBackToRestWithoutAJump) {
    Frame();
    // As the end of a level leaves it: the rig turned, the pivot somewhere else.
    cam->SetEnabled(false);
    rig.root->transform().SetRotation(engine::math::Euler(0, 40, 0));
    rig.pivot->transform().SetLocalPosition({4, 6, -3});
    rig.pivot->transform().SetLocalRotation(engine::math::Euler(20, -30, 0));
    cam->SetEnabled(true);
    cam->addedLookYaw = 12;
    const glm::vec3 seenFrom = rig.pivot->transform().position();
    const glm::quat seenAs = rig.pivot->transform().rotation();

    cam->Blend(1.0f);
    ExpectNear(rig.pivot->transform().position(), seenFrom, 1e-4f, "the camera kept its place");
    EXPECT_LT(engine::math::Angle(rig.pivot->transform().rotation(), seenAs), 0.1f);
    EXPECT_FLOAT_EQ(cam->addedLookYaw, 0);
    EXPECT_NEAR(cam->currentForward.y, 0, 1e-6f) << "the heading is flattened";
    ExpectNear(rig.root->transform().forward(), cam->currentForward, 1e-5f, "rig re-aimed");

    // Measured after the re-aim, which changes the local position although the world position
    // stays. A gap taken earlier would belong to the old orientation.
    float gap = glm::distance(PivotLocal(), RestPosition());
    const glm::quat restTurn = engine::math::LookRotation(-RestPosition());
    const float turn = engine::math::Angle(rig.pivot->transform().localRotation(), restTurn);
    Frame();
    // The first frame may cover less than a fifth of the way, in position and in angle, which
    // rules out a jump at the start.
    EXPECT_LT(glm::distance(rig.pivot->transform().position(), seenFrom), 0.2f * gap);
    EXPECT_LT(engine::math::Angle(rig.pivot->transform().rotation(), seenAs), 0.2f * turn);
    // These 49 frames and the one above make 50 × 0.02 = 1 s, the whole duration. The distance may
    // not grow in any of them, so the pivot does not overshoot.
    for (int i = 0; i < 49; ++i) {
        float now = glm::distance(PivotLocal(), RestPosition());
        EXPECT_LE(now, gap + 1e-5f);
        gap = now;
        Frame();
    }
    Frame();
    ExpectNear(PivotLocal(), RestPosition(), 1e-4f, "at rest after the duration");
    EXPECT_LT(engine::math::Angle(rig.pivot->transform().localRotation(),
                                  engine::math::LookRotation(-RestPosition())),
              0.1f);
    ExpectNear(rig.collision->localPosition, RestPosition(), 1e-4f, "the rest pose follows");
    EXPECT_FALSE(cam->blendTween.IsActive());
}

// A duration of 0 must act inside the call, with no frame run before the check. Disabling half-way
// through a blend drops the tween and leaves the pivot between the two poses.
TEST_F(ChaseCameraTest, BlendWithoutADurationSnapsAndDisablingStopsABlend) {
    Frame();
    rig.pivot->transform().SetLocalPosition({4, 6, -3});
    cam->Blend(0.0f);
    EXPECT_FALSE(cam->blendTween.IsActive());
    ExpectNear(PivotLocal(), RestPosition(), 1e-5f, "at once");

    rig.pivot->transform().SetLocalPosition({4, 6, -3});
    cam->Blend(1.0f);
    Frames(25);
    cam->SetEnabled(false);
    EXPECT_FALSE(cam->blendTween.IsActive());
    const glm::vec3 stopped = PivotLocal();
    // A full second, longer than the half second the blend had left, compared without tolerance.
    Frames(50);
    ExpectNear(PivotLocal(), stopped, 0, "left where it was");
}

// The single setters change one axis each and keep the pivot's rotation, whereas SetCameraPosition
// also turns it towards the car. Distance is given as a positive number and becomes a negative z.
// None of them alters the rest pose kept by the collision.
TEST_F(ChaseCameraTest, OffsetSettersMoveThePivotButKeepTheCollisionRestPose) {
    Frame();
    const glm::vec3 rest = rig.collision->localPosition;
    const glm::quat turned = rig.pivot->transform().localRotation();
    cam->SetDistance(8);
    cam->SetSide(1);
    cam->SetHeight(4);
    ExpectNear(PivotLocal(), {1, 4, -8}, 0, "moved");
    EXPECT_EQ(rig.pivot->transform().localRotation(), turned);
    cam->SetCameraPosition(-2, 2, 5);
    ExpectNear(PivotLocal(), {-2, 2, -5}, 0, "moved");
    ExpectNear(rig.pivot->transform().forward(), engine::math::Normalized({2, -2, 5}), 1e-5f,
               "looks at the car");
    ExpectNear(rig.collision->localPosition, rest, 0, "rest pose kept");

    rig.collision->isOverlap = 2;
    rig.collision->triggerExit = true;
    cam->addedLookYaw = 5;
    // The arguments are distance, side, height, so (7, 0, 3) puts the pivot at (0, 3, -7).
    // SetCameraPosition takes side, height, distance. The call also clears the overlap state set
    // just above.
    cam->ResetState(7, 0, 3);
    EXPECT_EQ(rig.collision->isOverlap, 0);
    EXPECT_FALSE(rig.collision->triggerExit);
    EXPECT_FLOAT_EQ(cam->addedLookYaw, 0);
    ExpectNear(PivotLocal(), {0, 3, -7}, 0, "moved");
}

}  // namespace
}  // namespace game::test
