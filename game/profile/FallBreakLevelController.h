#pragma once

#include "engine/core/Component.h"

namespace game {

/// Sits on the root of a FallBreak level template.
class FallBreakLevelController : public engine::Component {
public:
    /// Damage score needed to win the level.
    int scoreRequire = 0;
};

}  // namespace game
