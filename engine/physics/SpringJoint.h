#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// Keeps the anchor points between `minDistance` and `maxDistance` metres of each other with a
/// spring (newtons per metre) and damper (newton seconds per metre); the rotations are free.
/// With autoConfigureConnectedAnchor both distances start at the distance the joint was made
/// at when they are both zero.
class SpringJoint : public Joint {
public:
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

}  // namespace engine
