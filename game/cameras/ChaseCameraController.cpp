#include "game/cameras/ChaseCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/cameras/CameraCollision.h"
#include "game/cameras/CameraMath.h"
#include "game/cameras/TouchUtility.h"
#include "game/profile/GameMode.h"
#include "game/profile/UserData.h"

namespace game {
namespace {

namespace cm = camera_math;
using engine::math::Up;

/// Ten fingers is more than any screen reports; the list then never grows in a frame.
constexpr std::size_t kTouchCapacity = 10;
/// Screen pixels of drag per second of frame time to degrees.
constexpr float kDragDegreesPerPixel = 10;
/// At or below this the car counts as standing: the view holds still (m/s).
constexpr float kStandingSpeed = 2;
/// Above this the wind streaks show (m/s).
constexpr float kWindSpeed = 12;
/// How far ahead of the car the streaks start (metres).
constexpr float kWindAhead = 15;
/// The look stays between these heights of the unit direction: always a little downward.
constexpr float kLowestLookY = -0.75f;
// Read as the sine of an angle, −0.75 is about 49 degrees below the horizon and −0.0001 is
// practically level.
constexpr float kHighestLookY = -0.0001f;
/// Rate at which the speed pitch follows its target, per second.
constexpr float kSpeedPitchRate = 5;
/// Seconds of a TweenPitch.
constexpr float kPitchTweenSeconds = 2;

/// Tilt of the car from the world's up (degrees) at which the camera starts leaning with it,
/// and from which it takes the car's up whole: a banked turn keeps the world's up, a loop or
/// a wall takes the car's.
constexpr float kLeanFromTilt = 30;
constexpr float kLeanFullTilt = 60;
/// Below this speed the car does not take the camera's up round with it (m/s).
constexpr float kLeanSpeed = 6;
/// Rate at which the camera's up follows its goal, per second (95 % in 0.6 s).
constexpr float kUpRate = 5;
/// How far below the car's roof, along its own down, the road must be for the car to count as
/// on it (metres).
constexpr float kRoadProbe = 2.5f;
/// Seconds the camera glides to another view.
constexpr float kViewBlendSeconds = 0.4f;

constexpr ChaseCameraController::View kTrackViews[] = {ChaseCameraController::kRoadView,
                                                       ChaseCameraController::kHighView,
                                                       ChaseCameraController::kWideView};
constexpr ChaseCameraController::View kFallBreakViews[] = {ChaseCameraController::kCrashView,
                                                           ChaseCameraController::kRoadView,
                                                           ChaseCameraController::kHighView};

float SmoothStep(float from, float to, float x) {
    float u = cm::Clamp01((x - from) / (to - from));
    return u * u * (3 - 2 * u);
}

}  // namespace

ChaseCameraController::ChaseCameraController() {
    previousTouchPoints.reserve(kTouchCapacity);
}

// Tweens, touches, smoothed directions and the two references that Start looks up are left out, so
// a copy has to go through Start before it handles collisions.
ChaseCameraController::ChaseCameraController(const ChaseCameraController& other)
    : engine::Component(other),
      cameraPivot(other.cameraPivot),
      windEffect(other.windEffect),
      collisionEnabled(other.collisionEnabled),
      rotationDamping(other.rotationDamping),
      distance(other.distance),
      side(other.side),
      height(other.height),
      onAirClampPitch(other.onAirClampPitch),
      target(other.target),
      maxTargetSpeedLookPitch(other.maxTargetSpeedLookPitch) {
    // The source's list is not copied, so the new, empty one needs its own reservation.
    previousTouchPoints.reserve(kTouchCapacity);
}

std::span<const ChaseCameraController::View> ChaseCameraController::ViewsFor(GameMode mode) {
    if (mode == GameMode::FallBreak) return kFallBreakViews;
    return kTrackViews;
}

glm::vec3 ChaseCameraController::UpGoal(const glm::vec3& carUp, bool onRoad) {
    glm::vec3 up = engine::math::Normalized(carUp);
    if (!onRoad || up == glm::vec3(0)) return Up();
    float tilt = glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    float lean = SmoothStep(kLeanFromTilt, kLeanFullTilt, tilt);
    if (lean <= 0) return Up();
    return engine::math::Normalized(cm::Slerp(Up(), up, lean));
}

void ChaseCameraController::SetTarget(engine::RigidBody* body) {
    target = body;
}

// The rig looks along its +Z, so the camera sits at negative z: the default side 0, height 3 and
// distance 6 give (0, 3, −6).
glm::vec3 ChaseCameraController::RestPosition() const {
    return {side, height, -distance};
}

// Looks along the negated rest offset, which is at the rig's origin, where the car is. With height
// 3 and distance 6 that is about 27 degrees downward.
glm::quat ChaseCameraController::RestRotation() const {
    return engine::math::LookRotation({-side, -height, distance}, Up());
}

void ChaseCameraController::SetPivotLocalPosition(const glm::vec3& p) {
    if (cameraPivot) cameraPivot->transform().SetLocalPosition(p);
}

void ChaseCameraController::Blend(const glm::vec3& forward) {
    currentForward = forward;
    cameraUp = Up();
    if (target) transform().SetPosition(target->transform().position());
    transform().SetRotation(engine::math::LookRotation(currentForward, Up()));
    if (CameraCollision* collision = cameraCollision_.get()) {
        collision->SetLocalPositionAndRotation(RestPosition(), RestRotation());
    } else if (cameraPivot) {
        cameraPivot->transform().SetLocalPosition(RestPosition());
        cameraPivot->transform().SetLocalRotation(RestRotation());
    }
}

void ChaseCameraController::Blend(float duration) {
    engine::Node* pivot = cameraPivot.get();
    if (!pivot) return;
    const glm::vec3 keptPosition = pivot->transform().position();
    const glm::quat keptRotation = pivot->transform().rotation();

    glm::vec3 heading = pivot->transform().forward();
    heading.y = 0;
    heading = engine::math::Normalized(heading);
    currentForward = heading;
    cameraUp = Up();
    addedLookPitch = 0;
    addedLookYaw = 0;
    if (target) transform().SetLocalPosition(target->transform().localPosition());
    transform().SetLocalRotation(engine::math::LookRotation(heading, Up()));

    // The rig turned under the pivot: put the pivot back where the camera was, so the view
    // does not jump, and blend from there.
    pivot->transform().SetPositionAndRotation(keptPosition, keptRotation);
    const glm::vec3 startPosition = pivot->transform().localPosition();
    const glm::quat startRotation = pivot->transform().localRotation();
    const glm::vec3 endPosition = RestPosition();
    const glm::quat endRotation = RestRotation();

    auto apply = [this](const glm::vec3& p, const glm::quat& r) {
        if (CameraCollision* collision = cameraCollision_.get()) {
            collision->SetLocalPositionAndRotation(p, r);
        } else if (cameraPivot) {
            cameraPivot->transform().SetLocalPosition(p);
            cameraPivot->transform().SetLocalRotation(r);
        }
    };
    if (duration <= 0) {
        apply(endPosition, endRotation);
        return;
    }
    blendTween = engine::Tweens::Value(0, 1, duration, [=](float u) {
                     apply(cm::Slerp(startPosition, endPosition, u),
                           glm::slerp(startRotation, endRotation, u));
                 }).SetTarget(this);
}

void ChaseCameraController::SetDistance(float d) {
    distance = d;
    SetPivotLocalPosition(RestPosition());
}

void ChaseCameraController::SetSide(float s) {
    side = s;
    SetPivotLocalPosition(RestPosition());
}

void ChaseCameraController::SetHeight(float h) {
    height = h;
    SetPivotLocalPosition(RestPosition());
}

// The offsets are stored even without a pivot, so a later Blend still uses them.
void ChaseCameraController::SetCameraPosition(float s, float h, float d) {
    side = s;
    height = h;
    distance = d;
    if (!cameraPivot) return;
    cameraPivot->transform().SetLocalPosition(RestPosition());
    cameraPivot->transform().SetLocalRotation(RestRotation());
}

void ChaseCameraController::ResetRotation() {
    addedLookYaw = 0;
    speedLookPitch = 0;
    addedLookPitch = 0;
}

void ChaseCameraController::ResetState() {
    ResetRotation();
    if (CameraCollision* collision = cameraCollision_.get()) collision->ResetState();
}

// Takes distance, side, height, while SetCameraPosition takes side, height, distance; the call
// below reorders them. The pivot is placed last, after the collision state has been reset.
void ChaseCameraController::ResetState(float d, float s, float h) {
    ResetState();
    SetCameraPosition(s, h, d);
}

// Switching on needs no placement here because PlaceRig writes the pivot each frame in that mode.
// Switching off does, because PlaceRig then stops writing it. A repeated call with the same flag
// leaves the pivot alone.
void ChaseCameraController::ApplyGroundedNormal(bool flag) {
    if (flag == applyGroundedNormal) return;
    applyGroundedNormal = flag;
    if (flag || !cameraPivot) return;
    cameraPivot->transform().SetLocalPosition(RestPosition());
    cameraPivot->transform().SetLocalRotation(RestRotation());
}

// Two tweens writing the same field would fight over it, so the running one is killed first. The
// new one starts from whatever value the old one had reached.
void ChaseCameraController::TweenPitch(float pitch) {
    if (tweenMaxLookPitch.IsActive()) tweenMaxLookPitch.Kill();
    tweenMaxLookPitch = engine::Tweens::To<float>([this] { return maxTargetSpeedLookPitch; },
                                                  [this](float v) { maxTargetSpeedLookPitch = v; },
                                                  pitch, kPitchTweenSeconds)
                            .SetTarget(this);
}

void ChaseCameraController::SetMaxTargetLookPitch(float value) {
    // Killed before the assignment, or the tween would overwrite the new value at its next step.
    if (tweenMaxLookPitch.IsActive()) tweenMaxLookPitch.Kill();
    tweenMaxLookPitch = engine::Tween();
    maxTargetSpeedLookPitch = value;
}

GameMode ChaseCameraController::Mode() const {
    const UserData* profile = UserData::Current();
    return profile ? profile->currentModeSelected : GameMode::Track;
}

void ChaseCameraController::ShowView(int index, float blendSeconds) {
    std::span<const View> views = ViewsFor(Mode());
    if (views.empty()) return;
    view = index % static_cast<int>(views.size());
    const View& v = views[static_cast<std::size_t>(view)];
    side = v.side;
    height = v.height;
    distance = v.distance;
    if (blendSeconds < 0) return;
    SetCameraPosition(v.side, v.height, v.distance);
    Blend(blendSeconds);
}

void ChaseCameraController::NextView() {
    // While the intro or an end-of-level move has the camera, the press waits for nothing.
    if (!isActiveAndEnabled()) return;
    ShowView(view + 1, kViewBlendSeconds);
}

void ChaseCameraController::Start() {
    // A level starts on its mode's first view; the Blend below puts the pivot there.
    if (const UserData* profile = UserData::Current()) {
        if (profile->currentModeSelected == GameMode::Track ||
            profile->currentModeSelected == GameMode::FallBreak)
            ShowView(0, -1);
    }
    if (cameraPivot) {
        cameraCollision_ = cameraPivot->GetComponent<CameraCollision>();
        camera_ = cameraPivot->childCount() > 0 ? cameraPivot->GetChild(0) : nullptr;
    } else {
        engine::Log::WarningOnce("chase-camera-no-pivot", "ChaseCameraController on '", name(),
                                 "' has no camera pivot; the camera will not follow");
    }
    if (!target)
        engine::Log::WarningOnce("chase-camera-no-target", "ChaseCameraController on '", name(),
                                 "' started before the car was assigned");
    Blend(target ? target->transform().forward() : transform().forward());
}

void ChaseCameraController::OnDisable() {
    // A blend left running would go on moving the pivot while other code animates the camera.
    if (blendTween.IsActive()) blendTween.Kill();
    blendTween = engine::Tween();
}

// A finger turns the view only while it is in previousTouchPoints, and it gets there only by a
// press outside the UI. LateUpdate also reads that list: as long as it holds a finger, nothing
// eases back.
void ChaseCameraController::ReadTouches(float dt) {
    auto find = [this](int fingerId) {
        return std::find_if(previousTouchPoints.begin(), previousTouchPoints.end(),
                            [fingerId](const TouchPoint& p) { return p.fingerId == fingerId; });
    };
    for (int i = 0, n = TouchUtility::TouchCount(); i < n; ++i) {
        const engine::Touch touch = TouchUtility::GetTouch(i);
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                // A press on a button must not turn the view as well.
                if (TouchUtility::TouchedUI(touch.fingerId)) break;
                // An id that is still listed gets its position replaced, so each finger has one
                // entry and the next move is measured from the new press.
                auto it = find(touch.fingerId);
                if (it != previousTouchPoints.end())
                    it->position = touch.position;
                else
                    previousTouchPoints.push_back({touch.fingerId, touch.position});
                break;
            }
            case engine::TouchPhase::Moved: {
                auto it = find(touch.fingerId);
                // This finger was pressed on the UI, so it was never listed and its moves are
                // ignored.
                if (it == previousTouchPoints.end()) break;
                glm::vec2 moved = touch.position - it->position;
                it->position = touch.position;
                // A move of 50 pixels in a frame of 0.02 s turns the view by 50 × 0.02 × 10 = 10
                // degrees.
                addedLookYaw += dt * moved.x * kDragDegreesPerPixel;
                addedLookPitch = cm::Clamp(addedLookPitch - dt * moved.y * kDragDegreesPerPixel,
                                           onAirClampPitch.min, onAirClampPitch.max);
                break;
            }
            case engine::TouchPhase::Ended: {
                auto it = find(touch.fingerId);
                // Removing the last finger empties the list, which lets LateUpdate ease the
                // offsets back from this same frame on.
                if (it != previousTouchPoints.end()) previousTouchPoints.erase(it);
                break;
            }
            case engine::TouchPhase::Stationary:
            case engine::TouchPhase::Canceled:
                break;
        }
    }
}

void ChaseCameraController::StopWind() {
    isWindAvailable = false;
    if (windEffect) windEffect->Stop();
}

// Works as a two-state switch: the first call above kWindSpeed only starts the effect, later ones
// emit and steer it, and the first call at or below the threshold stops it. Uses target unchecked,
// so the caller must have tested it.
void ChaseCameraController::UpdateWind(float speed) {
    // Falls back from the rendering camera to the pivot, and then to the rig itself.
    engine::Node* eye = camera_ ? camera_.get() : cameraPivot.get();
    glm::vec3 eyePosition = eye ? eye->transform().position() : transform().position();
    if (speed > kWindSpeed && isWindAvailable) {
        if (engine::ParticleSystem* wind = windEffect.get()) {
            // One streak per half metre the camera travelled, at most one a frame.
            if (2 * glm::distance(eyePosition, cameraPreviousPosition) >= 1) wind->Emit(1);
            wind->transform().SetPosition(target->position() + kWindAhead * targetForward);
            wind->transform().SetRotation(engine::math::LookRotation(targetForward, Up()));
        }
    } else if (speed > kWindSpeed) {
        isWindAvailable = true;
        if (windEffect) windEffect->Play();
    } else if (isWindAvailable) {
        StopWind();
    }
    // Stored on each call whichever branch ran, so the next call measures one call's travel: 0.6 m
    // doubles to 1.2 and emits, 0.4 m doubles to 0.8 and does not.
    cameraPreviousPosition = eyePosition;
}

void ChaseCameraController::UpdateCameraUp(float dt) {
    const glm::vec3 carUp = target->transform().up();
    const glm::vec3 velocity = target->velocity();
    const float speed = glm::length(velocity);
    // Only a car driving along its nose takes the camera round with it: one that slides,
    // tumbles or crawls keeps the world's up on screen.
    const bool driving =
        speed > kLeanSpeed && glm::dot(velocity, target->transform().forward()) > 0.7f * speed;
    bool onRoad = false;
    // The road is looked for only once the car leans far enough to matter: on a flat road or a
    // banked turn the world's up holds without a ray.
    if (driving && carUp.y < std::cos(glm::radians(kLeanFromTilt))) {
        engine::RaycastHit hit;
        onRoad = engine::Physics::Raycast(target->transform().position() + kCarRoof * carUp, -carUp,
                                          hit, kRoadProbe, obstacleLayers);
    }
    const glm::vec3 goal = UpGoal(carUp, onRoad);
    if (glm::dot(cameraUp, goal) > 0.999999f) {
        cameraUp = goal;
        return;
    }
    cameraUp = engine::math::Normalized(cm::Slerp(cameraUp, goal, 1 - std::exp(-kUpRate * dt)));
    if (cameraUp == glm::vec3(0)) cameraUp = Up();
}

void ChaseCameraController::LateUpdate() {
    if (!target || !cameraPivot) return;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    ReadTouches(dt);
    UpdateCameraUp(dt);

    const glm::vec3 velocity = target->velocity();
    const float speed = glm::length(velocity);
    // Standing, the velocity says nothing about a heading, so the view holds; so it does for a
    // body the solver blew up (a non-finite speed).
    if (speed <= kStandingSpeed || !std::isfinite(speed)) {
        if (isWindAvailable) StopWind();
        PlaceRig();
        return;
    }
    targetForward = engine::math::Normalized(velocity);
    UpdateWind(speed);

    // The rules below see the world turned so that the camera's up is their up; with the
    // world's up (on the road) the turn is none at all.
    const glm::quat toWorld = engine::math::FromToRotation(Up(), cameraUp);
    const glm::quat toLocal = glm::inverse(toWorld);
    glm::vec3 heading = toLocal * targetForward;
    glm::vec3 forward = toLocal * currentForward;

    // Faster cars need the view to keep up: the rate triples from 3 to 95 m/s.
    const float fast = cm::Clamp01((speed - 3) / 92);
    const float t = 1 - std::exp(-dt * rotationDamping * (1 + 2 * fast));
    const float tc = cm::Clamp01(t);

    if (previousTouchPoints.empty()) {
        addedLookPitch = cm::LerpAngle(addedLookPitch, 0, tc);
        addedLookYaw = cm::LerpAngle(addedLookYaw, 0, tc);
        float goal = 0;
        if (!applyGroundedNormal) {
            // Climbing tips the view up three times as much as falling does.
            float slope = heading.y > 0 ? 3 * heading.y : -heading.y;
            goal = maxTargetSpeedLookPitch * (0.5f * cm::Clamp01((speed - 5) / 35) + slope);
        }
        targetSpeedLookPitch = goal;
        speedLookPitch += cm::Clamp01(kSpeedPitchRate * dt) * (goal - speedLookPitch);
    }

    glm::vec3 flat = cm::Slerp({forward.x, 0, forward.z}, {heading.x, 0, heading.z}, t);
    forward.x = flat.x;
    forward.z = flat.z;

    heading.y = std::clamp(heading.y, kLowestLookY, kHighestLookY);
    forward.y += tc * (heading.y - forward.y);
    currentForward = toWorld * engine::math::Normalized(forward);
    targetForward = toWorld * heading;

    PlaceRig();
}

void ChaseCameraController::PlaceRig() {
    const glm::vec3 pitchAxis = glm::cross(currentForward, cameraUp);
    const float pitch = speedLookPitch - addedLookPitch;
    glm::vec3 look = currentForward;
    // Looking straight up or down there is no pitch axis; the yaw still applies.
    if (engine::math::Normalized(pitchAxis) != glm::vec3(0))
        look = engine::math::AngleAxis(pitch, pitchAxis) * look;
    look = engine::math::AngleAxis(addedLookYaw, cameraUp) * look;

    const glm::vec3 carPosition = target->transform().localPosition();
    transform().SetLocalPosition(carPosition);
    transform().SetLocalRotation(engine::math::LookRotation(look, cameraUp));

    // Every frame, not only while the trigger holds something: a wall the camera's rest
    // position lies wholly behind never touches the trigger, and the view would be inside it.
    if (CameraCollision* collision = cameraCollision_.get(); collisionEnabled && collision)
        collision->KeepInFront(carPosition + kCarRoof * cameraUp, obstacleLayers);

    if (applyGroundedNormal) {
        const glm::vec3 p{side, groundedNormal.y * height, -distance};
        cameraPivot->transform().SetLocalPosition(p);
        cameraPivot->transform().SetLocalRotation(engine::math::LookRotation(-p, Up()));
    }
}

void ChaseCameraController::DeclareRefs(engine::RefList& refs) {
    refs(cameraPivot, windEffect, target, cameraCollision_, camera_);
}

}  // namespace game
