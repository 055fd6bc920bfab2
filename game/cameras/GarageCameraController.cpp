#include "game/cameras/GarageCameraController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/cameras/CameraMath.h"
#include "game/cameras/TouchUtility.h"

namespace game {
namespace {

namespace cm = camera_math;

/// How far behind the car CreateRig puts the camera (metres).
constexpr float kRigDistance = 6;

/// Brings an angle back into [−360, 360] after it stepped out by less than a turn.
float WrapAngle(float angle) {
    // Corrects by a single turn only: 370 becomes 10, but 800 would come out as 440.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return angle;
}

/// The turn from `current` to `target` the short way round, in (−180, 180].
float ShortestDelta(float current, float target) {
    // fmod keeps the sign of the difference, so a negative result is lifted by a turn first. From
    // 350 to 10 the difference −340 becomes 20; from 10 to 350 it is 340 and becomes −20. Exactly
    // half a turn comes out as +180 from either side.
    float delta = std::fmod(target - current, 360.f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    return delta;
}

/// A critically damped spring towards `target` with no speed limit; `velocity` is carried from
/// frame to frame. Never carries the value past the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the output has reached or crossed the target from the side it started on. The
    // value then stops there, and its speed is cleared so it does not carry on next frame.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

}  // namespace

// The angles, speeds, tweens and root reference are not copied; Awake sets up the angles and the
// root from the copy's own node.
GarageCameraController::GarageCameraController(const GarageCameraController& other)
    : engine::Component(other),
      cameraPivot(other.cameraPivot),
      cameraNode(other.cameraNode),
      minPitch(other.minPitch),
      maxPitch(other.maxPitch),
      touchEnabled(other.touchEnabled) {}

GarageCameraController* GarageCameraController::CreateRig(engine::Node* parent,
                                                          glm::vec3 position) {
    engine::Node* root = engine::Node::Create("GarageCamera", parent);
    root->transform().SetLocalPosition(position);
    engine::Node* pivot = engine::Node::Create("CameraPivot", root);
    pivot->transform().SetLocalPosition({0, 0, -kRigDistance});
    engine::Node* camera = engine::Node::Create("Camera", pivot);
    camera->AddComponent<engine::Camera>();
    // Inside the default pitch range, so the new rig does not spring on its first frame.
    root->transform().SetLocalEulerAngles({(20.f + 70.f) / 2, 0, 0});
    // Added after the root was turned, because Awake takes its starting pitch and yaw from that
    // node.
    return root->AddComponentWith<GarageCameraController>([=](GarageCameraController& c) {
        c.cameraPivot = pivot;
        c.cameraNode = camera;
    });
}

void GarageCameraController::Awake() {
    rigRoot_ = node();
    const glm::vec3 euler = transform().localEulerAngles();
    // Euler angles come back in [0, 360): a rig tilted slightly upward in the scene reads as
    // 350 and would spring the long way round to maxPitch, so the pitch is taken as signed.
    float pitch = euler.x > 180 ? euler.x - 360 : euler.x;
    pitchRawRotation = {WrapAngle(pitch), WrapAngle(euler.y)};
    // Starting equal to the pitch makes the first measured pitch speed zero instead of a jump from
    // 0.
    previousPitch = pitchRawRotation.x;
    // The lower bound of 1 avoids dividing by zero when the screen reports no size. The factors
    // are taken once, here.
    screenWidthInv = 1.f / static_cast<float>(std::max(1, engine::Screen::width()));
    screenHeightInv = 1.f / static_cast<float>(std::max(1, engine::Screen::height()));
}

void GarageCameraController::DeclareRefs(engine::RefList& refs) {
    refs(cameraPivot, cameraNode, rigRoot_);
}

glm::vec3 GarageCameraController::GetCameraLocalPos() const {
    engine::Node* pivot = cameraPivot.get();
    return pivot ? pivot->transform().localPosition() : glm::vec3(0);
}

// LateUpdate calls this each frame, so a rotation written straight to the root is lost; change
// pitchRawRotation instead. Roll is fixed at 0.
void GarageCameraController::ApplyRotation() {
    if (engine::Node* root = rigRoot_.get())
        root->transform().SetLocalRotation(
            engine::math::Euler(pitchRawRotation.x, pitchRawRotation.y, 0));
}

// Moves only the pivot, so the orbit centre and the angles stay. Returns an empty tween when there
// is no pivot or the move is immediate, so callers cannot count on a running one.
engine::Tween GarageCameraController::SetCameraLocalPosition(glm::vec3 targetPosition,
                                                             float tweenDuration) {
    if (cameraLocalPosTween.IsActive()) cameraLocalPosTween.Kill();
    cameraLocalPosTween = engine::Tween();
    engine::Node* pivot = cameraPivot.get();
    if (!pivot) return {};
    // Read after the old tween was killed, so a new move carries on from wherever the last one
    // stopped.
    const glm::vec3 start = pivot->transform().localPosition();
    if (tweenDuration <= 0) {
        pivot->transform().SetLocalPosition(targetPosition);
        return {};
    }
    engine::Ref<engine::Node> pivotRef = pivot;
    cameraLocalPosTween =
        engine::Tweens::Value(0, 1, tweenDuration, [pivotRef, start, targetPosition](float u) {
            // The pivot may be destroyed while the tween runs, so the reference is resolved again
            // at each step.
            if (engine::Node* p = pivotRef.get())
                p->transform().SetLocalPosition(start + (targetPosition - start) * cm::Clamp01(u));
        }).SetTarget(this);
    return cameraLocalPosTween;
}

// Turns the short way round and adds to whatever else moves the angles. The pitch is not limited
// here: one outside minPitch to maxPitch is pulled back by the spring in LateUpdate.
engine::Tween GarageCameraController::SetRotation(float pitch, float yaw, float tweenDuration) {
    if (pitchYawTween.IsActive()) pitchYawTween.Kill();
    pitchYawTween = engine::Tween();
    if (tweenDuration <= 0) {
        pitchRawRotation = {pitch, yaw};
        ApplyRotation();
        return {};
    }
    const glm::vec2 delta{ShortestDelta(pitchRawRotation.x, pitch),
                          ShortestDelta(pitchRawRotation.y, yaw)};
    // Shifts the start by whole turns, which looks the same but lets the sum end exactly on the
    // requested angles. Going from yaw 350 to 10, delta is 20 and the start becomes −10.
    pitchRawRotation = glm::vec2(pitch, yaw) - delta;
    // Increments rather than absolute angles: a finger or the coasting spin may turn the rig
    // while the transition runs, and both add up.
    auto previousU = std::make_shared<float>(0.f);
    // The steps add up to delta once u reaches 1. previousU is shared because it has to survive
    // from one call of the function to the next.
    pitchYawTween = engine::Tweens::Value(0, 1, tweenDuration, [this, delta, previousU](float u) {
                        pitchRawRotation += delta * (u - *previousU);
                        *previousU = u;
                        ApplyRotation();
                    }).SetTarget(this);
    return pitchYawTween;
}

// Moves the pivot and turns the rig in a single tween, so both keep the same timing. It is held in
// cameraLocalPosTween, so a later SetCameraLocalPosition ends the turn along with the move.
engine::Tween GarageCameraController::SetTransform(glm::vec3 localPosition, float pitch, float yaw,
                                                   float tweenDuration) {
    if (cameraLocalPosTween.IsActive()) cameraLocalPosTween.Kill();
    cameraLocalPosTween = engine::Tween();
    engine::Node* pivot = cameraPivot.get();
    // Without a pivot the start equals the destination, and only the turn has an effect.
    const glm::vec3 start = pivot ? pivot->transform().localPosition() : localPosition;
    const glm::vec2 delta{ShortestDelta(pitchRawRotation.x, pitch),
                          ShortestDelta(pitchRawRotation.y, yaw)};
    pitchRawRotation = glm::vec2(pitch, yaw) - delta;
    if (pitchYawTween.IsActive()) pitchYawTween.Kill();
    pitchYawTween = engine::Tween();

    if (tweenDuration <= 0) {
        if (pivot) pivot->transform().SetLocalPosition(localPosition);
        // Assigns the requested angles outright, so no rounding from the shifted start remains.
        pitchRawRotation = {pitch, yaw};
        ApplyRotation();
        return {};
    }
    engine::Ref<engine::Node> pivotRef = pivot;
    auto previousU = std::make_shared<float>(0.f);
    cameraLocalPosTween =
        engine::Tweens::Value(0, 1, tweenDuration,
                              [this, pivotRef, start, localPosition, delta, previousU](float u) {
                                  if (engine::Node* p = pivotRef.get())
                                      p->transform().SetLocalPosition(
                                          start + (localPosition - start) * cm::Clamp01(u));
                                  pitchRawRotation += delta * (u - *previousU);
                                  *previousU = u;
                                  ApplyRotation();
                              })
            .SetTarget(this);
    return cameraLocalPosTween;
}

// Adds a move of the orbit centre to the other overload. worldPosition is written as the root's
// local position, so it counts from the root's parent. The returned tween covers only the pivot
// and the turn; the root's move is kept in cameraWorldPosTween.
engine::Tween GarageCameraController::SetTransform(glm::vec3 worldPosition, glm::vec3 localPosition,
                                                   float pitch, float yaw, float tweenDuration) {
    if (cameraWorldPosTween.IsActive()) cameraWorldPosTween.Kill();
    cameraWorldPosTween = engine::Tween();
    if (engine::Node* root = rigRoot_.get()) {
        if (tweenDuration > 0)
            cameraWorldPosTween = engine::DOLocalMove(root, worldPosition, tweenDuration);
        else
            root->transform().SetLocalPosition(worldPosition);
    }
    return SetTransform(localPosition, pitch, yaw, tweenDuration);
}

void GarageCameraController::SetPosition(float x, float y, float z, float tweenDuration) {
    engine::Node* root = rigRoot_.get();
    if (!root) return;
    // Only the root's own movement tweens; the turn and the pivot move belong to this component.
    engine::Tweens::Kill(root);
    if (tweenDuration > 0)
        engine::DOLocalMove(root, {x, y, z}, tweenDuration);
    else
        root->transform().SetLocalPosition({x, y, z});
}

void GarageCameraController::ToCaptureCarFrameTransform() {
    // This is a world position, unlike the local ones that SetPosition and SetTransform write to
    // the root.
    if (engine::Node* root = rigRoot_.get())
        root->transform().SetPosition({-82.01f, -80.45f, -37.81f});
    // Stored in pitchRawRotation rather than set on the node, so the next LateUpdate keeps the
    // view.
    pitchRawRotation = {20, -130};
    ApplyRotation();
}

bool GarageCameraController::IsMouseOverUI() const {
    engine::EventSystem* events = engine::EventSystem::Instance();
    return events && events->IsPointOverUi(engine::Input::mousePosition());
}

// Follows the first touch only. It changes the pitch directly but gives the yaw just a target
// speed, which LateUpdate eases towards.
void GarageCameraController::HandleTouch(float dt) {
    if (TouchUtility::TouchCount() < 1) return;
    const engine::Touch touch = TouchUtility::GetTouch(0);
    float& pitch = pitchRawRotation.x;
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            if (TouchUtility::TouchedUI(touch.fingerId)) {
                // Makes the moves of this finger count for nothing until it is lifted; the Ended
                // case sets the flag again.
                firstTouchValid = false;
                isDragging = false;
            } else {
                // The starting point and pitch are kept for the whole drag, because the pull past
                // a limit is worked out from the total distance and not from single steps.
                previousTouchPoint = touchBeginPosition = touch.position;
                touchBeginPitch = pitch;
                isDragging = true;
            }
            break;
        case engine::TouchPhase::Moved: {
            if (!firstTouchValid) break;
            const glm::vec2 moved = touch.position - previousTouchPoint;
            previousTouchPoint = touch.position;
            currentYawSpeedChangeRatio = kDragYawSpeedChangeRatio;
            // Degrees per second: a tenth of the screen width in 0.05 s asks for 2 ×
            // kDegreesPerScreen. With dt at 0 the last target stays, as there is nothing to divide
            // by.
            if (dt > 0) targetYawSpeed = moved.x * screenWidthInv * kDegreesPerScreen / dt;
            pitch -= moved.y * screenHeightInv * kDegreesPerScreen;
            // Past a limit the drag still pulls, ever more weakly, up to kPitchOvershoot.
            const float asked = touchBeginPitch - kDegreesPerScreen *
                                                      (touch.position.y - touchBeginPosition.y) *
                                                      screenHeightInv;
            float limit = asked;
            if (asked < minPitch)
                limit = minPitch;
            else if (asked > maxPitch)
                limit = maxPitch;
            const float d = asked - limit;
            // Replaces the pitch set above once the drag asks for more than the range. Asking
            // kPitchOvershoot too much gives half of kPitchOvershoot, three times as much gives
            // three quarters, and the full amount is approached but not reached.
            if (d != 0)
                pitch = limit + std::copysign(kPitchOvershoot, d) *
                                    (1 - 1 / (std::abs(d) / kPitchOvershoot + 1));
            break;
        }
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            // Only the target drops to zero. The current yaw speed remains and runs down at the
            // release rate, which makes the spin coast.
            targetYawSpeed = 0;
            firstTouchValid = true;
            targetPitchSpeed = 0;
            currentYawSpeedChangeRatio = kReleaseYawSpeedChangeRatio;
            isDragging = false;
            break;
        case engine::TouchPhase::Stationary:
            // The spin keeps its last target while the finger rests.
            break;
    }
}

void GarageCameraController::LateUpdate() {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    // Comes first so that the pitch speed measured below includes this frame's drag.
    HandleTouch(dt);

    float& pitch = pitchRawRotation.x;
    float& yaw = pitchRawRotation.y;
    // With the game clock stopped there is no speed to measure and nothing should coast.
    if (dt > 0) {
        // During a drag the pitch is set by the finger, so only its speed is measured, smoothed
        // against jitter. That speed is what the spring or the coasting starts from on release.
        if (isDragging) {
            currentPitchSpeed +=
                cm::Clamp01(30 * dt) * ((pitch - previousPitch) / dt - currentPitchSpeed);
        } else if (pitch > maxPitch || pitch < minPitch) {
            const float limit = pitch > maxPitch ? maxPitch : minPitch;
            // Springs back to the nearer limit and takes over the speed of the drag, so a flick
            // beyond the range first runs on a little.
            pitch = SmoothDamp(pitch, limit, currentPitchSpeed, kPitchSpringSmoothTime, dt);
        } else {
            // The damping factor is applied once a frame.
            currentPitchSpeed *= kPitchCoastDamping;
            pitch += dt * currentPitchSpeed;
        }
        // HandleTouch picks the rate, one for dragging and one for release. The limit of 1 keeps a
        // long frame from carrying the speed past its target.
        currentYawSpeed +=
            cm::Clamp01(dt * currentYawSpeedChangeRatio) * (targetYawSpeed - currentYawSpeed);
        yaw += dt * currentYawSpeed;
    }

    pitch = WrapAngle(pitch);
    yaw = WrapAngle(yaw);
    // Outside the dt check, so a drag still tilts the view while the game clock stands still.
    ApplyRotation();
    // Taken after wrapping, so the next difference does not contain a whole turn.
    previousPitch = pitch;
}

}  // namespace game
