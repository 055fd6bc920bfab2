#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

/// Shrinks a button while it is held and lets it grow back on release. Each move takes the
/// share of `scaleDuration` that is left to go, so a press let go half-way is quick to undo.
class ButtonScaleAnimation : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    ButtonScaleAnimation() = default;
    /// A copy starts without a tween: the original's tween is not the copy's to stop.
    ButtonScaleAnimation(const ButtonScaleAnimation& other);

    float scaleDuration = 0.2f;  ///< seconds for the whole way
    /// Scale while held (x, y).
    glm::vec2 targetScale{1};
    /// Scale at rest (x, y).
    glm::vec2 normalScale{1};
    engine::Tween tween;

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;

private:
    void ScaleTo(glm::vec2 scale, glm::vec2 from);
};

}  // namespace game
