#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}  // namespace engine

namespace game {

/// The orbit camera round the car shown in the home scene. Sits on the rig root, which stands
/// at the car and is turned every frame by `pitchRawRotation` (Euler pitch, yaw, 0); its child
/// `cameraPivot` holds the camera's offset in that turned frame, and the rendering camera sits
/// under the pivot.
///
/// One finger turns it: horizontal drags spin the yaw with momentum, vertical drags tilt the
/// pitch within [minPitch, maxPitch] with a soft overshoot of at most 15° that springs back on
/// release. A whole screen height of vertical drag is 200° of pitch. The home screen moves the
/// rig between its views with timed transitions (the default ease); the touch handling and the
/// coasting keep running during a transition and add to it. Runs in LateUpdate, after every
/// other per-frame update. Angles are in degrees, times in seconds, speeds in degrees per second.
class GarageCameraController : public engine::Component {
public:
    /// Yaw speed follows its target this fast while a finger drags (per second).
    static constexpr float kDragYawSpeedChangeRatio = 30;
    /// ...and this fast after the finger lifts, so the spin dies out smoothly.
    static constexpr float kReleaseYawSpeedChangeRatio = 3;
    /// Degrees of pitch (or of yaw per frame) for a drag across the whole screen.
    static constexpr float kDegreesPerScreen = 200;
    /// How far past a pitch limit a drag can pull the camera, approached but never reached.
    static constexpr float kPitchOvershoot = 15;
    /// Smooth time of the spring that pulls an overshooting pitch back to its limit.
    static constexpr float kPitchSpringSmoothTime = 0.1f;
    /// Share of the coasting tilt speed kept from one frame to the next.
    static constexpr float kPitchCoastDamping = 0.92f;

    GarageCameraController() = default;
    /// A copy takes the scene settings; its run-time state starts fresh.
    GarageCameraController(const GarageCameraController& other);

    /// Builds a rig under `parent` (top level when null) with its root at local `position`: the
    /// root carries the controller, its child "CameraPivot" sits 6 m behind it along −Z, and the
    /// child camera of the pivot looks along the pivot's +Z, at the root. Returns the controller.
    static GarageCameraController* CreateRig(engine::Node* parent, glm::vec3 position);

    // ---- set in the scene ----
    /// The rig root's child that carries the camera's offset from the car.
    engine::Ref<engine::Node> cameraPivot;
    /// The rendering camera; kept for the scene, not read here.
    engine::Ref<engine::Node> cameraNode;
    float minPitch = 20;
    float maxPitch = 70;
    /// Not read; the scene may keep a flag here.
    bool touchEnabled = true;

    // ---- run-time state ----
    /// x = pitch, y = yaw (degrees), each kept within [−360, 360]. Taken from the root's
    /// local Euler angles when the component is created.
    glm::vec2 pitchRawRotation{0};
    /// False while the current touch began over the UI: that touch never turns the camera.
    bool firstTouchValid = true;
    /// The finger's screen position at the last move (pixels).
    glm::vec2 previousTouchPoint{0};
    /// Where the current drag began (pixels) and the pitch at that moment.
    glm::vec2 touchBeginPosition{0};
    float touchBeginPitch = 0;
    bool isDragging = false;
    /// 1 / screen width and height in pixels, taken on creation.
    float screenWidthInv = 0;
    float screenHeightInv = 0;
    float currentYawSpeed = 0;
    float targetYawSpeed = 0;
    /// How fast currentYawSpeed follows targetYawSpeed (per second).
    float currentYawSpeedChangeRatio = 0;
    /// Measured tilt speed: the coasting speed after a release and the spring's velocity.
    float currentPitchSpeed = 0;
    /// The pitch at the end of the previous frame.
    float previousPitch = 0;
    /// Zeroed on release; not read.
    float targetPitchSpeed = 0;
    float currentPitchSpeedChangeRatio = 0;
    /// Running transitions; empty or inactive when none.
    engine::Tween pitchYawTween;
    engine::Tween cameraLocalPosTween;
    engine::Tween cameraWorldPosTween;

    /// The pivot's local position; zero without a pivot.
    glm::vec3 GetCameraLocalPos() const;
    /// `pitchRawRotation` (x = pitch, y = yaw).
    glm::vec2 GetCameraPitchYawRotation() const { return pitchRawRotation; }

    /// Moves the pivot to local `targetPosition` over `tweenDuration` seconds, replacing a
    /// running move; at once when the duration is 0 or less, and then the result is empty.
    engine::Tween SetCameraLocalPosition(glm::vec3 targetPosition, float tweenDuration);
    /// Turns the rig to (pitch, yaw) the short way round over `tweenDuration` seconds,
    /// replacing a running turn; at once (empty result) when the duration is 0 or less.
    engine::Tween SetRotation(float pitch, float yaw, float tweenDuration);
    /// Moves the pivot and turns the rig together with one tween, replacing a running move and
    /// turn; at once (empty result) when the duration is 0 or less.
    engine::Tween SetTransform(glm::vec3 localPosition, float pitch, float yaw,
                               float tweenDuration);
    /// As the four-argument SetTransform, and also moves the rig root to local
    /// `worldPosition` over the same time (kept in cameraWorldPosTween).
    engine::Tween SetTransform(glm::vec3 worldPosition, glm::vec3 localPosition, float pitch,
                               float yaw, float tweenDuration);
    /// Stops every tween of the rig root's own transform and moves it to local (x, y, z) over
    /// `tweenDuration` seconds, or at once when the duration is 0 or less.
    void SetPosition(float x, float y, float z, float tweenDuration);
    /// The fixed pose the car-picture tool shoots from: root at world (−82.01, −80.45, −37.81),
    /// pitch 20, yaw −130.
    void ToCaptureCarFrameTransform();
    /// Whether the mouse pointer is over a UI element now.
    bool IsMouseOverUI() const;

    void Awake() override;
    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void HandleTouch(float dt);
    void ApplyRotation();

    engine::Ref<engine::Node> rigRoot_;
};

}  // namespace game
