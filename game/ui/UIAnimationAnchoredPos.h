#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIAnimationBase.h"

namespace game {

/// Slides a UI rectangle between its recorded position and that position plus `offset`.
class UIAnimationAnchoredPos : public UIAnimationBase {
public:
    engine::Ref<engine::RectTransform> uiRect;
    glm::vec2 offset{0};  ///< canvas units
    /// Jump to the far end of the slide before tweening.
    bool resetOnStart = true;
    /// Slide from the offset position back to the start instead of out to it.
    bool inverse = true;
    /// Recorded by Initialize; (0, 0) until then.
    glm::vec2 startPosition{0};
    glm::vec2 endPosition{0};

    /// Records the current anchored position as the start, start + offset as the end.
    void Initialize() override;
    engine::Tween PlayTween() override;

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
