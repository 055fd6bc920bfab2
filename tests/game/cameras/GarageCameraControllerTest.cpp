#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/GarageCameraController.h"

namespace game::test {
namespace {

using engine::Input;

constexpr double kDt = 0.02;
constexpr float kScreen = 1000;
/// Frames in `seconds` of game time.
constexpr int FramesIn(float seconds) {
    // Adding 0.5 rounds to the nearest frame. A float such as 0.7f lies slightly under its decimal
    // value, so plain truncation of 0.7f / 0.02 would give 34 frames and not 35.
    return static_cast<int>(seconds / kDt + 0.5);
}

/// The signed turn from `a` to `b` (degrees), in (−180, 180].
float TurnBetween(float a, float b) {
    // fmod keeps the sign of the difference, so a negative rest is lifted by 360 first. From 350
    // to 10 the rest is -340, which becomes 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly half a turn stays +180.
    float d = std::fmod(b - a, 360.f);
    if (d < 0) d += 360;
    return d > 180 ? d - 360 : d;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

/// A fresh engine on a 1000 × 1000 screen with a garage rig at the origin, at pitch 45 and
/// yaw 0. Touches fed to a frame arrive as the window's events would: after the input is aged
/// and before the UI reads it.
class GarageCameraTest : public ::testing::Test {
protected:
    GarageCameraTest() {
        Input::Reset();
        engine::Screen::SetSize(static_cast<int>(kScreen), static_cast<int>(kScreen));
        engine.AddHook(engine::FramePhase::BeginFrame, [this] {
            Input::BeginFrame();
            if (feed) std::exchange(feed, nullptr)();
            engine::EventSystem::Instance()->Process();
        });
        cam = GarageCameraController::CreateRig(nullptr, {0, 0, 0});
        cam->SetRotation(45, 0, 0);
        Frame();
    }
    ~GarageCameraTest() override {
        Input::Reset();
        engine::Screen::Reset();
    }

    void Frame(std::function<void()> input = {}) {
        feed = std::move(input);
        engine.Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The field holds both angles despite its name: x is the pitch and y the yaw.
    float Pitch() const { return cam->pitchRawRotation.x; }
    float Yaw() const { return cam->pitchRawRotation.y; }
    glm::vec3 PivotLocal() const { return cam->cameraPivot->transform().localPosition(); }

    engine::Engine engine;
    std::function<void()> feed;
    GarageCameraController* cam = nullptr;
};

TEST_F(GarageCameraTest, RigLooksAtItsRootFromThePitchedPivot) {
    ASSERT_TRUE(cam->cameraPivot);
    ASSERT_TRUE(cam->cameraNode);
    ASSERT_NE(cam->cameraNode->GetComponent<engine::Camera>(), nullptr);
    EXPECT_FLOAT_EQ(cam->minPitch, 20);
    EXPECT_FLOAT_EQ(cam->maxPitch, 70);

    // A yaw of 90 together with the pitch moves the eye off the z axis, so a camera that merely
    // faced +Z would fail the check below.
    cam->SetRotation(60, 90, 0);
    Frame();
    const glm::vec3 eye = cam->cameraNode->transform().position();
    const glm::vec3 root = cam->transform().position();
    EXPECT_GT(eye.y, root.y + 1) << "a positive pitch looks down on the car";
    ExpectNear(cam->cameraNode->transform().forward(), glm::normalize(root - eye), 1e-4f,
               "the camera looks at the rig root");
}

// The angles are read while the component is being added, so the root must be turned beforehand
// and no frame is needed. The pitch is brought into a signed range and is not forced up to the
// lower limit of 20. The yaw keeps its value of 200.
TEST_F(GarageCameraTest, CreationTakesTheAnglesOfTheRoot) {
    struct Case {
        glm::vec3 euler;
        glm::vec2 expected;
    } cases[] = {
        {{30, 200, 0}, {30, 200}},
        // Read back as 350: a slight upward tilt, not a pitch far past the upper limit.
        {{-10, 0, 0}, {-10, 0}},
    };
    for (const Case& c : cases) {
        engine::Node* root = engine::Node::Create("Rig");
        root->transform().SetLocalEulerAngles(c.euler);
        auto* made = root->AddComponent<GarageCameraController>();
        EXPECT_NEAR(made->pitchRawRotation.x, c.expected.x, 1e-3f) << c.euler.x;
        EXPECT_NEAR(made->pitchRawRotation.y, c.expected.y, 1e-3f) << c.euler.y;
    }
}

// A pixel is worth 0.2 degrees here, so 1000 pixels ask for 200. From 45 that is 245, or 175 past
// the limit of 70, which the soft limit squeezes to 13.8. The squeezed part approaches 15 without
// reaching it, however long the drag. The upward drag mirrors this below 20.
TEST_F(GarageCameraTest, VerticalDragOvershootsALimitSoftlyAndSpringsBack) {
    struct Case {
        float dy;        // whole drag, screen pixels, y up
        int restFrames;  // the finger rests this long before lifting
        float limit;
        float peak;  // 15 · (1 − 1 / (175 / 15 + 1)) past the limit
    } cases[] = {
        {-kScreen, 10, 70, 70 + 13.8158f},
        {-kScreen, 0, 70, 70 + 13.8158f},
        {kScreen, 10, 20, 20 - 13.8158f},
    };
    for (const Case& c : cases) {
        cam->SetRotation(45, 0, 0);
        // Speed left over from the row before would otherwise add to this drag.
        cam->currentPitchSpeed = 0;
        Frame();
        // Starting at the screen edge opposite to the drag keeps the whole 1000 pixels on the
        // screen.
        const glm::vec2 start{500, c.dy < 0 ? kScreen : 0};
        Frame([&] { Input::InjectTouchDown(0, start); });
        for (int i = 1; i <= 10; ++i)
            Frame([&, i] { Input::InjectTouchMove(0, start + glm::vec2(0, c.dy * i / 10)); });
        EXPECT_NEAR(Pitch(), c.peak, 1e-3f) << c.dy;
        EXPECT_LT(std::abs(Pitch() - c.limit), 15) << "never the full 15 degrees past";
        Frames(c.restFrames);
        EXPECT_NEAR(Pitch(), c.peak, 1e-3f) << "held while the finger rests";

        Frame([&] { Input::InjectTouchUp(0, start + glm::vec2(0, c.dy)); });
        for (int i = 0; i < FramesIn(0.5f); ++i) {
            Frame();
            // Positive means outside the limit for the upper and the lower rows alike, so one pair
            // of checks serves both.
            const float past = (Pitch() - c.limit) * (c.peak > c.limit ? 1 : -1);
            EXPECT_GE(past, 0) << "springs back without passing the limit";
            EXPECT_LT(past, 15) << "nor swinging further out";
        }
        // With no rest the finger lifts while still moving fast, and the pitch must come back just
        // as closely as after a rest of 10 frames.
        EXPECT_NEAR(Pitch(), c.limit, 0.05f) << c.dy << " rest " << c.restFrames;
    }
}

TEST_F(GarageCameraTest, DragWithinTheLimitsTiltsAndCoastsAfterRelease) {
    // 50 pixels down is 10 degrees of pitch up; slowly, so the coast stays within the limits.
    Frame([] { Input::InjectTouchDown(0, {500, 500}); });
    for (int i = 1; i <= 10; ++i) Frame([i] { Input::InjectTouchMove(0, {500, 500.0f - 5 * i}); });
    EXPECT_NEAR(Pitch(), 55, 1e-3f);
    Frame([] { Input::InjectTouchUp(0, {500, 450}); });
    const float released = Pitch();
    Frames(FramesIn(1));
    EXPECT_GT(Pitch(), released) << "the tilt coasts on";
    // The next second must add less than a twentieth of this distance, so the coast has to fade
    // and not merely go on slowly.
    const float coasted = Pitch() - released;
    Frames(FramesIn(1));
    EXPECT_LT(Pitch() - released - coasted, coasted / 20) << "and slows to a stop";
    // Reaching the limit would bring in the spring, and the coast alone would no longer be what is
    // measured.
    EXPECT_LT(Pitch(), cam->maxPitch);
}

/// A UI button in the lower-left corner of the screen.
class GarageCameraTouchUiTest : public GarageCameraTest {
protected:
    // The reference resolution equals the screen, so units are pixels and the button covers 0 to
    // 300 both ways. The last frame runs with the button in place before any touch arrives.
    GarageCameraTouchUiTest() {
        engine::Node* canvasNode = engine::Node::Create("Canvas");
        auto* canvas = canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {kScreen, kScreen};
        });
        canvas->SetScreenSize({kScreen, kScreen});
        engine::Node* button = engine::Node::Create("Button", canvasNode);
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({300, 300});
        rect->SetAnchoredPosition({0, 0});
        button->AddComponent<engine::Image>();
        Frame();
    }
};

TEST_F(GarageCameraTouchUiTest, ATouchThatBeganOnTheUiNeverTurnsTheCamera) {
    const glm::vec2 angles = cam->pitchRawRotation;
    Frame([] { Input::InjectTouchDown(0, {100, 100}); });
    ASSERT_TRUE(engine::EventSystem::Instance()->IsPointerOverUi(0));
    for (int i = 1; i <= 10; ++i)
        Frame([i] { Input::InjectTouchMove(0, {100.0f + 60 * i, 100.0f + 60 * i}); });
    Frames(10);
    EXPECT_FLOAT_EQ(cam->pitchRawRotation.x, angles.x) << "not even off the button";
    EXPECT_FLOAT_EQ(cam->pitchRawRotation.y, angles.y);
    Frame([] { Input::InjectTouchUp(0, {700, 700}); });
    Frames(10);
    EXPECT_FLOAT_EQ(cam->pitchRawRotation.y, angles.y);

    // The next touch, off the UI, turns it again.
    Frame([] { Input::InjectTouchDown(0, {500, 500}); });
    Frame([] { Input::InjectTouchMove(0, {550, 500}); });
    Frame();
    EXPECT_GT(Yaw(), angles.y + 1);
}

// A drag sets a target for the yaw speed, and the speed closes in on it over several frames. While
// the finger stays down, even unmoving, the target remains. After the lift the speed fades by a
// fixed share per frame.
TEST_F(GarageCameraTest, AFlickSpinsOnAndSlowsSmoothlyWhileARestingFingerKeepsTheSpin) {
    // 50 pixels a frame across a 1000-pixel screen asks for 200 · 0.05 / 0.02 = 500 °/s.
    auto flick = [this] {
        Frame([] { Input::InjectTouchDown(0, {300, 500}); });
        for (int i = 1; i <= 3; ++i)
            Frame([i] { Input::InjectTouchMove(0, {300.0f + 50 * i, 500}); });
    };
    auto frameTurn = [this] {
        const float before = Yaw();
        Frame();
        EXPECT_GE(Yaw(), -360);
        EXPECT_LE(Yaw(), 360);
        // The yaw wraps within -360 to 360, so plain subtraction could be off by a whole turn. A
        // frame at 500 °/s turns 10 degrees, far below the 180 at which the direction would become
        // ambiguous.
        return TurnBetween(before, Yaw());
    };

    flick();
    for (int i = 0; i < 30; ++i) frameTurn();
    EXPECT_NEAR(cam->currentYawSpeed, 500, 1) << "a resting finger keeps the last target";
    EXPECT_NEAR(frameTurn(), 500 * kDt, 0.05f);

    Frame([] { Input::InjectTouchUp(0, {450, 500}); });
    float previous = frameTurn();
    EXPECT_GT(previous, 5) << "still spinning just after the lift";
    for (int i = 0; i < FramesIn(1.5f); ++i) {
        const float turn = frameTurn();
        EXPECT_GT(turn, 0);
        // The share kept is 1 - 3 × 0.02 = 0.94. From 10 degrees a frame, 75 frames leave about 10
        // × 0.94^75, or 0.1 degrees, still enough to form a ratio.
        EXPECT_NEAR(turn / previous, 1 - 3 * kDt, 1e-3) << "slows by the same share each frame";
        previous = turn;
    }
    // At 0.94 a frame, 500 °/s drops below 0.5 after about 112 frames, and by now more than 270
    // have passed since the lift.
    Frames(FramesIn(4));
    EXPECT_LT(std::abs(cam->currentYawSpeed), 0.5f);
}

// Yaw takes the shorter way round: from -170 to 170 it goes 20 back and not 340 forward. A turn of
// exactly 180 goes in the positive direction.
TEST_F(GarageCameraTest, SetRotationTurnsTheShortWayAndLandsOnTheTarget) {
    struct Case {
        glm::vec2 from, to;
        glm::vec2 turn;
    } cases[] = {
        {{45, 350}, {45, 10}, {0, 20}},     {{45, 10}, {45, 350}, {0, -20}},
        {{30, -170}, {60, 170}, {30, -20}}, {{45, 0}, {45, 180}, {0, 180}},
        {{60, 90}, {25, 90}, {-35, 0}},
    };
    for (const Case& c : cases) {
        cam->SetRotation(c.from.x, c.from.y, 0);
        Frame();
        engine::Tween tween = cam->SetRotation(c.to.x, c.to.y, 0.5f);
        ASSERT_TRUE(tween.IsActive());
        glm::vec2 turned{0};
        for (int i = 0; i < FramesIn(0.5f); ++i) {
            const glm::vec2 before = cam->pitchRawRotation;
            Frame();
            const glm::vec2 step{TurnBetween(before.x, Pitch()), TurnBetween(before.y, Yaw())};
            // The product is negative when a step runs against the whole turn. On an axis that
            // should not turn it is 0 in any case, and the sum after the loop covers that.
            EXPECT_GE(step.x * c.turn.x, 0) << "one way only";
            EXPECT_GE(step.y * c.turn.y, 0) << "one way only";
            turned += step;
        }
        EXPECT_FALSE(tween.IsActive());
        // The added-up steps reveal an extra lap, which the final angle alone would hide.
        EXPECT_NEAR(turned.x, c.turn.x, 1e-3f) << c.from.x << " -> " << c.to.x;
        EXPECT_NEAR(turned.y, c.turn.y, 1e-3f) << c.from.y << " -> " << c.to.y;
        // The angles may come out a whole turn apart from the target's numbers.
        EXPECT_NEAR(TurnBetween(c.to.x, Pitch()), 0, 1e-3f);
        EXPECT_NEAR(TurnBetween(c.to.y, Yaw()), 0, 1e-3f);
        // As rotations, angles a whole turn apart are the same, so the node itself can be compared
        // directly.
        const glm::quat expected = engine::math::Euler(c.to.x, c.to.y, 0);
        EXPECT_LT(engine::math::Angle(cam->transform().localRotation(), expected), 0.01f);
    }
}

// Each row names which of the pivot, the angles and the root its call may change, and what it does
// not name must keep the value set before it. A duration of 0 or below has to land inside the
// call, with no frame run.
TEST_F(GarageCameraTest, TransitionsLandOnTheirTargetsOrJumpThereWithoutADuration) {
    const glm::vec3 local{1, 2, -9};
    const glm::vec3 world{5, 0, -3};
    struct Case {
        const char* name;
        std::function<engine::Tween(GarageCameraController&, float)> start;
        bool moves, turns, movesRoot;
    } cases[] = {
        {"SetCameraLocalPosition",
         [&](GarageCameraController& c, float d) { return c.SetCameraLocalPosition(local, d); },
         true, false, false},
        {"SetTransform",
         [&](GarageCameraController& c, float d) { return c.SetTransform(local, 30, 120, d); },
         true, true, false},
        {"SetTransform with root",
         [&](GarageCameraController& c, float d) {
             return c.SetTransform(world, local, 30, 120, d);
         },
         true, true, true},
        {"SetPosition",
         [&](GarageCameraController& c, float d) {
             c.SetPosition(world.x, world.y, world.z, d);
             // SetPosition returns no tween, so an empty one takes its place. It is never active,
             // which matches a row with neither moves nor turns.
             return engine::Tween();
         },
         false, false, true},
    };
    for (float duration : {0.f, -1.f, 0.6f}) {
        for (const Case& c : cases) {
            // Both calls jump, which gives every row the same start. The root needs its own call
            // because this form of SetTransform leaves it alone.
            cam->SetPosition(0, 0, 0, 0);
            cam->SetTransform(glm::vec3(0, 0, -6), 45, 0, 0);
            Frame();
            engine::Tween tween = c.start(*cam, duration);
            if (duration > 0) {
                EXPECT_EQ(tween.IsActive(), c.moves || c.turns) << c.name;
                // One frame in, the pivot and yaw must still be clearly short of their goals, so a
                // transition that jumps is caught. The wait below is one frame shorter to make up
                // for it.
                Frame();
                if (c.moves) {
                    EXPECT_GT(glm::distance(PivotLocal(), local), 0.5f) << c.name;
                }
                if (c.turns) {
                    EXPECT_LT(Yaw(), 100) << c.name;
                }
                Frames(FramesIn(duration) - 1);
            } else {
                EXPECT_FALSE(tween.IsActive()) << c.name;
            }
            const char* what = duration > 0 ? "after the transition" : "at once";
            ExpectNear(PivotLocal(), c.moves ? local : glm::vec3(0, 0, -6), 1e-4f, c.name);
            ExpectNear(cam->transform().localPosition(), c.movesRoot ? world : glm::vec3(0), 1e-4f,
                       c.name);
            EXPECT_NEAR(Pitch(), c.turns ? 30 : 45, 1e-3f) << c.name << " " << what;
            EXPECT_NEAR(Yaw(), c.turns ? 120 : 0, 1e-3f) << c.name << " " << what;
        }
    }
}

TEST_F(GarageCameraTest, TransitionsUseTheDefaultEase) {
    cam->SetCameraLocalPosition({0, 0, -10}, 0.5f);
    // 15 of 25 frames put the pivot at -9.36. A linear tween would be at -8.4.
    Frames(FramesIn(0.3f));
    // Ease-out quad at 60 % of the time: 1 − (1 − 0.6)² = 0.84 of the way.
    EXPECT_NEAR(PivotLocal().z, -6 - 4 * 0.84f, 1e-3f);
}

// Rotation, pivot and combined transitions each replace a running one of their own kind. An
// instant change must do so as well, or the older tween would pull the rig away again on the next
// frame.
TEST_F(GarageCameraTest, ANewTransitionKillsTheOneItReplaces) {
    struct Case {
        const char* name;
        std::function<engine::Tween()> first, second;
        glm::vec3 pivot;
        glm::vec2 angles;
    } cases[] = {
        {"rotation",
         [this] { return cam->SetRotation(45, 90, 1); },
         [this] { return cam->SetRotation(30, -40, 0.4f); },
         {0, 0, -6},
         {30, -40}},
        {"pivot",
         [this] {
             return cam->SetCameraLocalPosition({0, 4, -12}, 1);
         },
         [this] {
             return cam->SetCameraLocalPosition({0, 1, -3}, 0.4f);
         },
         {0, 1, -3},
         {45, 0}},
        {"transform",
         [this] {
             return cam->SetTransform({0, 4, -12}, 60, 90, 1);
         },
         [this] {
             return cam->SetTransform({2, 1, -3}, 30, -40, 0.4f);
         },
         {2, 1, -3},
         {30, -40}},
        {"instant transform",
         [this] {
             return cam->SetTransform({0, 4, -12}, 60, 90, 1);
         },
         [this] {
             return cam->SetTransform({2, 1, -3}, 30, -40, 0);
         },
         {2, 1, -3},
         {30, -40}},
    };
    for (const Case& c : cases) {
        cam->SetTransform(glm::vec3(0, 0, -6), 45, 0, 0);
        Frame();
        engine::Tween first = c.first();
        // 0.4 s into a tween of 1 s leaves the first one unfinished, so it can only become
        // inactive by being stopped.
        Frames(FramesIn(0.4f));
        c.second();
        EXPECT_FALSE(first.IsActive()) << c.name;
        // A second covers the 0.4 s of the new transition and the 0.6 s the old one had left, so a
        // survivor would have moved the result.
        Frames(FramesIn(1));
        ExpectNear(PivotLocal(), c.pivot, 1e-4f, c.name);
        EXPECT_NEAR(Pitch(), c.angles.x, 1e-3f) << c.name;
        EXPECT_NEAR(Yaw(), c.angles.y, 1e-3f) << c.name;
    }
}

// The root travels on its own tween, apart from the one SetTransform returns for the pivot and the
// angles. SetPosition stops just the former, even when it jumps.
TEST_F(GarageCameraTest, SetPositionStopsTheRootMoveButNotTheTurn) {
    engine::Tween turn = cam->SetTransform({9, 9, 9}, glm::vec3(0, 0, -6), 45, 60, 1);
    Frames(FramesIn(0.5f));
    cam->SetPosition(1, 1, 1, 0);
    EXPECT_FALSE(cam->cameraWorldPosTween.IsActive());
    EXPECT_TRUE(turn.IsActive());
    Frames(FramesIn(1));
    ExpectNear(cam->transform().localPosition(), {1, 1, 1}, 1e-5f, "the root stays put");
    EXPECT_NEAR(Yaw(), 60, 1e-3f);
}

// The tween adds its change frame by frame and does not write absolute angles. The turn brings 0
// of pitch and 20 of yaw, the drag of 50 pixels brings 10 of pitch, and both sums hold at the end.
TEST_F(GarageCameraTest, ATurnAddsToWhatTheFingerDoes) {
    Frame([] { Input::InjectTouchDown(0, {500, 500}); });
    cam->SetRotation(45, 20, 0.5f);
    for (int i = 1; i <= 5; ++i) Frame([i] { Input::InjectTouchMove(0, {500, 500.0f - 10 * i}); });
    // The finger is not lifted, so no coasting after a release can add to the pitch. With the five
    // drag frames this makes 30, more than the 25 the turn needs.
    Frames(FramesIn(0.5f));
    EXPECT_NEAR(Pitch(), 55, 1e-3f) << "the drag's tilt stays";
    EXPECT_NEAR(Yaw(), 20, 1e-3f) << "the turn still lands";
}

}  // namespace
}  // namespace game::test
