#include "game/home/CarOfferPopup.h"

#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

void CarOfferPopup::Awake() {
    if (bg) bgColor = bg->color;
    if (main) mainAnchoredPos = main->anchoredPosition();
}

void CarOfferPopup::Show() {
    node()->SetActive(true);
    if (auto* image = bg.get()) {
        engine::Tweens::Kill(image);
        image->color = {0, 0, 0, 0};
        engine::DOColor(image, bgColor, kBackgroundFade);
    }
    if (auto* rect = main.get()) {
        engine::Tweens::Kill(rect);
        engine::Node* body = rect->node();
        // Hidden until OnPlay, so the dialog isn't seen waiting at its raised start.
        body->SetActive(false);
        // Starts from the recorded place, not the current one, so repeated Shows don't drift:
        // resting y 20 with dropDelta 100 starts at 120.
        rect->SetAnchoredPosition(mainAnchoredPos + glm::vec2(0, dropDelta));
        engine::Ref<engine::Node> bodyRef(body);
        engine::DOAnchorPos(rect, mainAnchoredPos, dropDuration)
            .SetEase(dropCurve)
            .SetDelay(dropDelay)
            .OnPlay([bodyRef] {
                if (bodyRef) bodyRef->SetActive(true);
            });
    }
    // A second Show restarts the wait, so the button never shows early. Deactivating the
    // popup drops the routine with it.
    if (reveal_) StopRoutine(reveal_);
    reveal_ = StartRoutine(RevealCloseButton());
}

engine::Routine CarOfferPopup::RevealCloseButton() {
    if (closeButton) closeButton->SetActive(false);
    co_await engine::Wait(kCloseButtonDelay);
    if (closeButton) closeButton->SetActive(true);
}

void CarOfferPopup::Close() {
    node()->SetActive(false);
    if (CloseAction) {
        // The copy keeps the running callable alive even if it replaces or clears CloseAction.
        auto action = CloseAction;
        action();
    }
}

void CarOfferPopup::WatchAds() {}

void CarOfferPopup::DeclareRefs(engine::RefList& refs) {
    refs(bg, main, closeButton);
}

}  // namespace game
