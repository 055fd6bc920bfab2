#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/tween/Tween.h"
#include "game/cameras/FloatRange.h"
#include "game/profile/GameMode.h"

namespace engine {
class ParticleSystem;
class RigidBody;
}  // namespace engine

namespace game {

class CameraCollision;

/// Follows the player's car during a level. Sits on the root of a three-node rig: the root is
/// put on the car every frame and turned towards the smoothed look direction; its child, the
/// pivot (`cameraPivot`, with a CameraCollision and a trigger collider), holds the offset
/// behind and above the car; the pivot's first child is the rendering camera, which the level
/// intro and end-of-level moves animate while this component is off.
///
/// The look direction trails the car's velocity with speed-dependent smoothing, always looks
/// slightly down, dips further with speed and slope, and can be turned by dragging a finger on
/// the screen. Runs in LateUpdate, so it sees the car's final pose of the frame. Angles are in
/// degrees, distances in metres, speeds in metres per second.
///
/// All of this happens about the camera's up, which is the world's on the road and leans
/// toward the car's own up while the car drives a loop, a wall or a steep bank, so the camera
/// stays on the car's side of the road; it swings back once the car is level again.
class ChaseCameraController : public engine::Component {
public:
    /// One way of following the car: where the pivot rests behind it.
    struct View {
        float side = 0;
        float height = 0;
        float distance = 0;
    };
    /// Low and further back: the horizon and a few seconds of road ahead stay in sight.
    static constexpr View kRoadView{0, 2.8f, 7.5f};
    /// High and steep, looking down on the car.
    static constexpr View kHighView{0, 5, 6};
    /// Further out, for seeing the car among what it hits.
    static constexpr View kWideView{0, 3.5f, 10};
    /// The crash mode's view from above.
    static constexpr View kCrashView{0, 10, 6};
    /// Height above the car's origin, which sits on the road, from which the camera looks for
    /// the road and for walls in its way: about the car's roof (metres).
    static constexpr float kCarRoof = 1;
    /// The views the camera button steps through in a mode; the first is where a level starts.
    static std::span<const View> ViewsFor(GameMode mode);

    /// A finger that drags the view and where it was at the last frame (screen pixels).
    struct TouchPoint {
        int fingerId = 0;
        glm::vec2 position{0};
    };

    ChaseCameraController();
    /// A copy takes the scene settings; its run-time state starts fresh.
    ChaseCameraController(const ChaseCameraController& other);

    // ---- set in the scene ----
    /// The rig root's child that carries the offset and the CameraCollision.
    engine::Ref<engine::Node> cameraPivot;
    /// Wind streaks shown in front of the car above 12 m/s; a top-level node.
    engine::Ref<engine::ParticleSystem> windEffect;
    bool collisionEnabled = true;
    /// Base rate of the look-direction smoothing, per second.
    float rotationDamping = 3;
    /// Camera offset behind the car, along the rig's −Z.
    float distance = 6;
    /// Camera offset sideways, along the rig's +X.
    float side = 0;
    /// Camera offset upward, along the rig's +Y; replaced by the game mode's height in Start.
    float height = 3;
    /// Limits of the pitch a finger drag adds; {0, 0} lets a drag turn the yaw only.
    FloatRange onAirClampPitch;
    /// The player's car, assigned by the level when the car spawns (before this starts).
    engine::Ref<engine::RigidBody> target;
    /// Scale of the pitch added by speed and slope.
    float maxTargetSpeedLookPitch = 15;
    /// What the camera keeps in front of and finds the road on; the rig takes the car's own
    /// layers out.
    engine::LayerMask obstacleLayers = engine::kDefaultRaycastLayers;

    // ---- run-time state ----
    bool applyGroundedNormal = false;
    /// Smoothed unit look direction before the pitch and yaw offsets.
    glm::vec3 currentForward{0, 0, 1};
    /// Unit velocity direction of the car at the last frame it moved; its y is kept within
    /// [−0.75, −0.0001] once the frame's smoothing has used it.
    glm::vec3 targetForward{0};
    /// Pitch added by dragging, within onAirClampPitch.
    float addedLookPitch = 0;
    /// Yaw added by dragging; not wrapped.
    float addedLookYaw = 0;
    /// Smoothed pitch from speed and slope.
    float speedLookPitch = 0;
    /// What speedLookPitch moved towards in the last frame no finger dragged.
    float targetSpeedLookPitch = 0;
    /// The pivot blend started by the last Blend(duration).
    engine::Tween blendTween;
    /// The running tween of maxTargetSpeedLookPitch.
    engine::Tween tweenMaxLookPitch;
    /// Scales the height in grounded-normal mode; never changed.
    glm::vec3 groundedNormal{0, 1, 0};
    /// Fingers dragging the view; reserved once, so the frame update does not allocate.
    std::vector<TouchPoint> previousTouchPoints;
    /// The wind effect is playing.
    bool isWindAvailable = false;
    /// World position of the camera at the last wind update.
    glm::vec3 cameraPreviousPosition{0};
    /// The unit up the rig turns about: the world's, or leaning toward the car's in a loop.
    glm::vec3 cameraUp{0, 1, 0};
    /// Index in ViewsFor(the mode) of the view shown; -1 while the scene's own offsets hold.
    int view = -1;

    /// Found on the pivot in Start; null before.
    CameraCollision* cameraCollision() const { return cameraCollision_.get(); }
    /// The pivot's first child, found in Start; null before.
    engine::Node* camera() const { return camera_.get(); }

    void SetTarget(engine::RigidBody* body);
    /// Snaps rig and pivot at once: looks along `forward` (kept as given) from the car, with the
    /// pivot at rest, which also becomes the collision rest pose.
    void Blend(const glm::vec3& forward);
    /// Re-aims the rig at the heading the camera sees (flattened) while the camera keeps its
    /// place, then moves the pivot back to rest over `duration` seconds (at once when ≤ 0).
    void Blend(float duration);
    /// The setters move the pivot at once; its rotation and the collision rest pose stay.
    void SetDistance(float d);
    void SetSide(float s);
    void SetHeight(float h);
    /// Sets the offsets and puts the pivot there, looking at the car.
    void SetCameraPosition(float s, float h, float d);
    /// Zeroes the drag offsets and the speed pitch.
    void ResetRotation();
    /// As ResetRotation, and forgets what is inside the collision trigger.
    void ResetState();
    void ResetState(float distance, float side, float height);
    /// In grounded-normal mode the speed pitch eases to 0 and the pivot is held at rest every
    /// frame, over the collision correction; switching it off puts the pivot back at rest.
    void ApplyGroundedNormal(bool flag);
    bool IsGroundedNormalApplied() const { return applyGroundedNormal; }
    /// Tweens maxTargetSpeedLookPitch to `target` (degrees) over 2 seconds, replacing a
    /// running pitch tween.
    void TweenPitch(float target);
    /// Stops a running pitch tween and sets maxTargetSpeedLookPitch (degrees).
    void SetMaxTargetLookPitch(float value);
    /// Moves on to the mode's next view, gliding there over a moment (the camera button);
    /// does nothing while the component is off.
    void NextView();
    /// The up the camera leans toward for a car with this up, standing on the road or not.
    static glm::vec3 UpGoal(const glm::vec3& carUp, bool onRoad);

    /// The creation step runs here rather than in Awake: the level assigns `target` right
    /// after spawning the car, and it must be known before the rig is first placed.
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void ReadTouches(float dt);
    void UpdateWind(float speed);
    void StopWind();
    void PlaceRig();
    void UpdateCameraUp(float dt);
    void ShowView(int index, float blendSeconds);
    GameMode Mode() const;
    void SetPivotLocalPosition(const glm::vec3& p);
    glm::vec3 RestPosition() const;
    glm::quat RestRotation() const;

    engine::Ref<CameraCollision> cameraCollision_;
    engine::Ref<engine::Node> camera_;
};

}  // namespace game
