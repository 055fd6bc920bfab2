#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"

namespace game {

/// Shakes its node around where it stands for `duration` seconds each time `start` is raised
/// (by an animation or a scene setting), then puts it back.
class Shake : public engine::Component {
public:
    /// Raise to shake once; cleared when the shake begins.
    bool start = false;
    /// Amplitude in world units over normalised time 0..1 of the shake.
    engine::AnimationCurve curve;
    float duration = 1;  ///< seconds

    void Update() override;

private:
    /// Each run puts the node back where it found it, so a shake raised during another ends
    /// at the shaken position it started from.
    engine::Routine ShakeRoutine();
};

}  // namespace game
