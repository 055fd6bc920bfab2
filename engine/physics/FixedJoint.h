#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// Holds the two bodies in the relative pose they had when the joint was made.
class FixedJoint : public Joint {};

}  // namespace engine
