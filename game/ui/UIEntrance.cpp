/*
 * Plays a card's entrance by jumping to the starting alpha, scale and position and then tweening
 * to rest; group and rect may each be null.
 */
#include "game/ui/UIEntrance.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

void UIEntrance::Play(engine::AlphaGroup* group, engine::RectTransform* rect, glm::vec2 place,
                      float delay) const {
    if (group) {
        engine::Tweens::Kill(group);
        group->SetAlpha(0);
        engine::DOFade(group, 1, duration).SetDelay(delay);
    }
    if (rect) {
        engine::Tweens::Kill(rect);
        // The scale tween targets the node and the slide targets the rect, so both are killed.
        engine::Tweens::Kill(rect->node());
        rect->node()->transform().SetLocalScale({scale, scale, 1});
        engine::DOScale(rect->node(), glm::vec3(1), duration).SetDelay(delay).SetEase(ease);
        // The resting place comes from the caller because the current position is off it when a
        // replay interrupts a slide.
        rect->SetAnchoredPosition(place + translation);
        engine::DOAnchorPos(rect, place, duration).SetDelay(delay).SetEase(ease);
    }
}

}  // namespace game
