#pragma once

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class Node;
}

namespace game {

class TrackTransitionUIController;

/// One leg of the level intro's tour. Its own world pose is where the camera starts the leg;
/// its first child, when it has one, is where the leg ends.
class LevelIntroCameraPoint : public engine::Component {
public:
    engine::Ease easePosition = engine::Ease::InOutCubic;
    engine::Ease easeRotation = engine::Ease::InOutCubic;
    /// Seconds of the move and of the turn.
    float translateDuration = 4;
    float rotateDuration = 4;
    /// Seconds of pause after the leg.
    float endDelayTime = 0.5f;
    /// Not read.
    float t = 0;
    /// Not read.
    engine::Ref<engine::Node> previewCamera;
    /// The leg's animation is done.
    bool isCompleted = false;

    /// Puts `camera` on this point and moves and turns it to the child's pose; a point with
    /// no child completes at once.
    void PlayAnimation(engine::Node* camera);

    void DeclareRefs(engine::RefList& refs) override;
};

/// The zoom point (the last child of the intro): the camera jumps to its world pose and moves
/// to a pose it is given.
class LevelIntroCameraZoomPoint : public engine::Component {
public:
    engine::Ease easePosition = engine::Ease::InOutCubic;
    engine::Ease easeRotation = engine::Ease::InOutCubic;
    float translateDuration = 4;
    float rotateDuration = 4;
    engine::Ref<engine::Node> previewCamera;
    bool isCompleted = false;

    void PlayAnimation(engine::Node* camera, const glm::vec3& targetPos,
                       const glm::quat& targetRotation);

    void DeclareRefs(engine::RefList& refs) override;
};

/// The camera tour at the start of a level, over the tour points that are its children (child
/// 0 and the last child are not tour points). The player can skip it. A restart from inside
/// the level drops the camera onto the car instead. At the end (hand over) the chase camera and
/// the player's control come back and the driving controls show.
class LevelIntro : public engine::Component {
public:
    /// The main camera (the chase camera pivot's first child), taken in Start.
    engine::Ref<engine::Node> target;
    /// Full-screen fade used by Zoom; optional.
    engine::Ref<TrackTransitionUIController> transitionUI;

    /// The drop after the tour and the skip starts here in the pivot's frame (metres) and lasts
    /// kFinalDropSeconds.
    static constexpr glm::vec3 kFinalDropStart{0, 20, -6.5f};
    static constexpr float kFinalDropSeconds = 2.0f;
    /// The restart drop starts here and lasts kRestartDropSeconds.
    static constexpr glm::vec3 kRestartDropStart{0, 10, -2.5f};
    static constexpr float kRestartDropSeconds = 1.0f;

    /// Stores the final pose and the completion action and starts the tour.
    void Play(const glm::vec3& finalPosition, const glm::quat& finalRotation,
              std::function<void()> onComplete);
    /// Ends the tour at once with the 2 s drop and the hand-over (also when no tour runs).
    void Skip();
    /// Fades the screen and flies the camera from the zoom point to the final pose.
    void Zoom();
    /// Puts the zoom point 5 m above `anchor`, turned half round from it.
    void FixZoomPosition(engine::Node* anchor);

    /// The tour routine is running.
    bool touring() const { return tourRoutine_ != 0; }
    /// How many times control was handed to the player (0 or 1 per level load).
    int handOverCount() const { return handOverCount_; }

    void Start() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Routine Tour();
    engine::Routine ZoomRoutine();
    void StartDrop(const glm::vec3& from, float seconds);
    void HandOver();
    void SetPlayerControls(bool on);

    engine::RoutineId tourRoutine_ = 0;
    glm::vec3 finalPosition_{0};
    glm::quat finalRotation_{1, 0, 0, 0};
    std::function<void()> onComplete_;
    int handOverCount_ = 0;
};

}  // namespace game
