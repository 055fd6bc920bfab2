#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace game {

/// A highlight (child 0) that slides across its button from −`border` to `border` for ever.
class FXButton : public engine::Component {
public:
    float border = 300;  ///< local units either side of the centre
    float time = 1;      ///< seconds per pass
    engine::Ease ease = engine::Ease::Linear;

    void Start() override;
};

}  // namespace game
