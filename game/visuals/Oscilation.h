#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace game {

/// A spring on the vertical axis that keeps its energy: the follower (`target`) bobs about the
/// height of this component's own node (the anchor), and a move of the anchor swings it on. The
/// garage's suspension preview moves the anchor and lets the car body follow.
class Oscilation : public engine::Component {
public:
    /// Energy below which the follower is put exactly on the anchor.
    static constexpr float kRestEnergy = 0.005f;

    engine::Ref<engine::Node> target;
    float k = 300;   ///< stiffness
    float m = 1;     ///< mass
    float drag = 1;  ///< share of the speed lost per second
    float E = 0;     ///< energy
    int direction = 1;
    float prevPosY = 0;
    bool isIdle = false;

    /// Attaches a follower and takes the energy of its present offset from the anchor.
    void SetTarget(engine::Node* tg);
    /// One step of `dt` seconds (Update runs it with the frame time).
    void Step(float dt);

    void Update() override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
