#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/UIAnimationBase.h"

namespace game {

/// Tweens a UI image's colour from one value to another.
class UIAnimationImage : public UIAnimationBase {
public:
    engine::Ref<engine::Image> image;
    glm::vec4 startValue{1};  ///< RGBA
    glm::vec4 endValue{1};    ///< RGBA
    /// Kept for scenes that set it; an image fade does not lock touches.
    bool disableTouch = true;

    engine::Tween PlayTween() override;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
