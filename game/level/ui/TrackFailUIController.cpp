#include "game/level/ui/TrackFailUIController.h"

#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

void TrackFailUIController::Show() {
    BaseUIController::Show();
    if (auto* buttons = buttonAlphaGroup.get()) {
        buttons->alpha = 0;
        buttons->interactable = false;
        engine::Ref<engine::AlphaGroup> group(buttons);
        // Touches are accepted about 0.75 s after Show, the 0.5 s delay plus the 0.25 s fade. The
        // Ref is tested because the row may be gone by then.
        engine::DOFade(buttons, 1, kButtonDuration).SetDelay(kButtonDelay).OnComplete([group] {
            if (group) group->interactable = true;
        });
        if (auto* rect = buttons->node()->GetComponent<engine::RectTransform>()) {
            if (!havePlace_) {
                place_ = rect->anchoredPosition();
                havePlace_ = true;
            }
            rect->SetAnchoredPosition(place_ + glm::vec2(0, kButtonRise));
            engine::DOAnchorPos(rect, place_, kButtonDuration).SetDelay(kButtonDelay);
        }
    }
    if (auto* title = titleAlphaGroup.get()) {
        title->alpha = 0;
        engine::DOFade(title, 1, kTitleFade);
    }
}

void TrackFailUIController::Replay() {
    Hide();
}

void TrackFailUIController::BackHome() {
    Hide();
}

void TrackFailUIController::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(titleAlphaGroup, buttonAlphaGroup);
}

}  // namespace game
