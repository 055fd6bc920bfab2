#include "game/level/ui/UnlockRampModePopup.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/HudAds.h"
#include "game/analytics/AppEventTracker.h"
#include "game/level/LoadingManager.h"
#include "game/level/ui/TrackCompleteUIController.h"
#include "game/profile/UserData.h"

namespace game {

void UnlockRampModePopup::Awake() {
    // Captures the colour once: Show zeroes bg->color and calls this again, so a later read could
    // store a half-faded colour as the target.
    if (bg && !haveColor_) {
        bgColor = bg->color;
        haveColor_ = true;
    }
}

void UnlockRampModePopup::Show() {
    Awake();
    if (UserData* p = UserData::Current()) p->isFullBreakModeUnlocked = true;
    node()->SetActive(true);
    if (bg) {
        bg->color = {0, 0, 0, 0};
        engine::DOColor(bg.get(), bgColor, 0.25f);
    }
    // The completion callback captures this Ref by value and tests it, since the tween finishes
    // after Show has returned.
    engine::Ref<engine::AlphaGroup> group(alphaGroup.get());
    if (alphaGroup) {
        alphaGroup->alpha = 0;
        alphaGroup->interactable = false;
        engine::DOFade(alphaGroup.get(), 1, showDuration);
    }
    if (main) {
        main->node()->transform().SetLocalScale({0.5f, 0.5f, 1});
        engine::DOScale(main->node(), 1.0f, showDuration)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([group] {
                if (group) group->interactable = true;
            });
    } else if (alphaGroup) {
        // No scale tween means no completion callback, so input is enabled at once.
        alphaGroup->interactable = true;
    }
}

void UnlockRampModePopup::PlayNow() {
    if (UserData* p = UserData::Current()) {
        p->currentTrackSelected = 0;
        p->currentModeSelected = GameMode::FallBreak;
    }
    if (auto* e = engine::Engine::Current()) e->scenes().LoadScene(1);
}

void UnlockRampModePopup::Close() {
    node()->SetActive(false);
    if (auto* loading = LoadingManager::Instance()) loading->ShowLoading();
    // The callbacks capture nothing, so they need no live popup; mode and track are read when the
    // first one runs.
    HudAds::Interstitial(
        [] {
            if (UserData* p = UserData::Current())
                TrackCompleteUIController::AdvanceLevel(p->currentModeSelected,
                                                        p->currentTrackSelected);
            if (auto* e = engine::Engine::Current()) e->scenes().LoadSceneAsync(1);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("win_next_level", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("win_next_level", false); });
}

void UnlockRampModePopup::SetUnlockRampMode(bool flag) {
    if (imageRampMode) imageRampMode->SetActive(flag);
    if (imageFlyMode) imageFlyMode->SetActive(!flag);
}

void UnlockRampModePopup::DeclareRefs(engine::RefList& refs) {
    refs(bg, main, imageRampMode, imageFlyMode, alphaGroup);
}

}  // namespace game
