#include "game/home/ShopUIController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdManager.h"
#include "game/analytics/AppEventTracker.h"
#include "game/home/MainMenuManager.h"
#include "game/home/ShopFrame.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationBase.h"
#include "game/ui/UIEntrance.h"

namespace game {

// Finds the last entry whose aspect is not above the given one and blends towards the next. With
// entries 1.5 -> 1.0 and 2.0 -> 0.8, an aspect of 1.75 gives t = 0.5 and a scale of 0.9. The
// search relies on the table being in ascending order.
float ShopUIController::ScaleForAspect(const std::vector<AspectScalation>& table, float aspect) {
    if (table.empty()) return 1;
    std::size_t lower = 0;
    bool matched = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (aspect >= table[i].aspect) {
            lower = i;
            matched = true;
        }
    }
    const AspectScalation& low = table[lower];
    // Below the table nothing matched, and at its last entry there is no next one; in both cases
    // high equals low and t stays 0.
    const AspectScalation& high =
        matched && lower + 1 < table.size() ? table[lower + 1] : table[lower];
    float t = 0;
    // Also keeps two neighbours with the same aspect from dividing by zero.
    if (high.aspect != low.aspect)
        t = std::clamp((aspect - low.aspect) / (high.aspect - low.aspect), 0.0f, 1.0f);
    return low.scale + t * (high.scale - low.scale);
}

void ShopUIController::ApplyAspect(float aspect) {
    contentScale = ScaleForAspect(scalations, aspect);
    if (!scrollContent) return;
    scrollContent->node()->transform().SetLocalScale({contentScale, contentScale, 1});
    float canvasWidth = 0;
    if (canvasRect) {
        // The canvas sizes itself to the screen when it lays out; make sure it has.
        if (auto* canvas = canvasRect->node()->GetComponent<engine::Canvas>()) canvas->Layout();
        canvasWidth = canvasRect->sizeDelta().x;
    }
    scrollSizeDeltaCanvasSize = std::abs(scrollContent->sizeDelta().x * contentScale - canvasWidth);
}

void ShopUIController::Start() {
    const int height = engine::Screen::height();
    // A window minimised to nothing has no shape; keep the content as the table's first shape.
    const float aspect = height > 0 ? static_cast<float>(engine::Screen::width()) / height : 0;
    ApplyAspect(aspect);
}

void ShopUIController::Show() {
    if (scrollContent) {
        // A tab scroll still running would move the content away from the start again.
        engine::Tweens::Kill(scrollContent.get());
        scrollContent->SetAnchoredPosition({0, 0});
    }
    OpenAnimated(fadeOutAnimation.get(), showAnimations);

    // Places are recorded before the first entrance moves the cards. Reading them on each Show
    // could catch a card in mid-flight and make that its new place. They are taken again when the
    // number of cards changes.
    if (cardPlaces_.size() != shopFrames.size()) {
        cardPlaces_.assign(shopFrames.size(), glm::vec2(0));
        for (std::size_t i = 0; i < shopFrames.size(); ++i)
            if (shopFrames[i] && shopFrames[i]->uiRect)
                cardPlaces_[i] = shopFrames[i]->uiRect->anchoredPosition();
    }
    const UIEntrance entrance{frameDuration, frameScale, frameTranslation, ease};
    // A card with delay 2 starts after 2 * 0.1 + 0.5 = 0.7 seconds at the default timings.
    for (std::size_t i = 0; i < shopFrames.size(); ++i)
        if (ShopFrame* card = shopFrames[i].get())
            entrance.Play(card->alphaGroup.get(), card->uiRect.get(), cardPlaces_[i],
                          card->delay * frameInterval + frameDelay);

    if (rewardToggleButton) rewardToggleButton->SetSelected(true);
    if (cashToggleButton) cashToggleButton->SetSelected(false);
    if (diamondToggleButton) diamondToggleButton->SetSelected(false);
}

void ShopUIController::Hide() {
    // The ad can outlast this shop, so the callback holds a Ref it can test instead of a bare
    // this.
    engine::Ref<ShopUIController> self(this);
    auto close = [self] {
        if (self) self->ClosePanel();
    };
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitialAd(
            close, [] { AppEventTracker::PushEvent_Force_Ads(kExitPlacement, true); },
            [] { AppEventTracker::PushEvent_Force_Ads(kExitPlacement, false); });
    } else {
        // Without an ad manager the panel must still close.
        close();
    }
}

void ShopUIController::ClosePanel() {
    CloseAnimated(fadeOutAnimation.get());
}

void ShopUIController::GetFreeRewards() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowRewardedAd(
        [] {
            UserData* profile = UserData::Current();
            if (!profile) return;
            profile->diamond = SaturatingAdd(profile->diamond, kFreeRewardDiamonds);
            UserData::MarkChanged();
            if (MainMenuManager* menu = MainMenuManager::Instance()) menu->SetDiamondUI();
        },
        kFreeRewardPlacement, nullptr);
}

// Selects one tab and deselects the others, then scrolls the content to contentX. The old tween is
// killed first so that quick clicks on two tabs do not leave two tweens pulling at the same x.
void ShopUIController::SelectTab(ToggleButton* selected, float contentX) {
    for (ToggleButton* tab :
         {rewardToggleButton.get(), cashToggleButton.get(), diamondToggleButton.get()})
        if (tab) tab->SetSelected(tab == selected);
    if (!scrollContent) return;
    engine::Tweens::Kill(scrollContent.get());
    engine::DOAnchorPosX(scrollContent.get(), contentX, kTabScrollDuration);
}

void ShopUIController::ClickReward() {
    SelectTab(rewardToggleButton.get(), 0);
}

void ShopUIController::ClickCash() {
    // Half the overhang centres the content: for an overhang of 780 this is x = -390, and the
    // diamond tab's full overhang, x = -780, shows the right end.
    SelectTab(cashToggleButton.get(), -0.5f * scrollSizeDeltaCanvasSize);
}

void ShopUIController::ClickDiamond() {
    SelectTab(diamondToggleButton.get(), -scrollSizeDeltaCanvasSize);
}

void ShopUIController::ShowPurchaseUnavailable() {
    // The toast stands in when there is no menu to show the message.
    if (MainMenuManager* menu = MainMenuManager::Instance())
        menu->ShowMessage(kPurchaseUnavailable);
    else
        engine::Platform::ShowToast(kPurchaseUnavailable);
}

void ShopUIController::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(scrollContent, canvasRect, rewardToggleButton, cashToggleButton, diamondToggleButton,
         shopFrames, showAnimations, fadeOutAnimation);
}

}  // namespace game
