#pragma once

#include "engine/core/Component.h"

namespace game {

/// Marks a camera whose per-layer culling distances the scene sets up; it has no behaviour.
class CameraCullingDistances : public engine::Component {};

}  // namespace game
