#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Node;
}

namespace game {

/// The finish volume. The first "Player" collider to enter (while the lose popup is not showing
/// and the run has not ended) ends the run: control off at once; 1 s later the camera pulls
/// back and the car stops, then the win (ShowPopupWin) or, in a FallBreak level short of its
/// score, the lose popup. Runs at most once per level load.
class CarVolumeWin : public engine::Component, public engine::PhysicsListener {
public:
    /// An effect object of the level, used by the barrels of the crash mode.
    engine::Ref<engine::Node> fx_explosion;

    /// Seconds from entering the volume to the decision, and from the decision to the
    /// level-complete screen.
    static constexpr float kDecisionDelay = 1.0f;
    static constexpr float kWinScreenDelay = 3.0f;
    /// Where the main camera is pulled back to, in its pivot's frame, and how long it takes.
    static constexpr float kPullBackSeconds = 2.0f;

    /// The win: explosion and fire at the car, then 3 s later the level-complete screen, the
    /// unlocking of the next level and the win report.
    void ShowPopupWin();

    void OnTriggerEnter(engine::Collider& other) override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Decide();
    void CompleteWin();
};

}  // namespace game
