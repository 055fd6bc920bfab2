#include "game/home/DailyRewardPopup.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdManager.h"
#include "game/analytics/AppEventTracker.h"
#include "game/garage/GarageController.h"
#include "game/home/DailyBonusFrame.h"
#include "game/profile/Purse.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"
#include "game/profile/Utility.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationBase.h"
#include "game/ui/UIEntrance.h"

namespace game {
namespace {

// The doubled amount, held at the int limit: the labels show what the claim would pay.
int Doubled(int amount) {
    return SaturatingAdd(amount, amount);
}

// The text under child `index` of the x2 button, shown or hidden with it.
void ShowOfferAmount(engine::Node* button, std::size_t index, bool show, int amount) {
    engine::Node* holder = button->GetChild(index);
    if (!holder) return;
    holder->SetActive(show);
    if (!show) return;
    if (engine::Node* label = holder->GetChild(0))
        if (auto* text = label->GetComponent<engine::Text>()) text->text = Utility::Grouped(amount);
}

}  // namespace

void DailyRewardPopup::GetRewards(int day, int& cash, int& diamond, std::string& carId) {
    cash = 0;
    diamond = 0;
    carId.clear();
    switch (day) {
        case 1:
            cash = 1000;
            break;
        case 2:
            diamond = 50;
            break;
        case 3:
            cash = 5000;
            break;
        case 4:
            diamond = 100;
            carId = "Camacho";
            carIndex = kCarIndexDay4;
            break;
        case 5:
            cash = 10000;
            break;
        case 6:
            diamond = 150;
            break;
        case 7:
            diamond = 250;
            carId = "Assyri";
            carIndex = kCarIndexDay7;
            break;
        default:
            break;
    }
}

void DailyRewardPopup::UpdateState() {
    UserData* profile = UserData::Current();
    if (!profile) return;
    const TempData& temp = profile->tempData;
    const int r = temp.receiveRewardIndex;
    const bool available = temp.IsDailyRewardAvailable();
    for (std::size_t a = 0; a < frames.size(); ++a) {
        DailyBonusFrame* frame = frames[a].get();
        if (!frame) continue;
        const int day = static_cast<int>(a);
        // day is the tile's 0-based place. With r = 2, tiles 0 to 2 are ticked and tile 3, which
        // is day 4, is marked if a claim is available; otherwise no tile is marked.
        frame->SetChecked(r >= day);
        frame->SetSelected(available && day == r + 1);
    }
}

void DailyRewardPopup::Show() {
    node()->SetActive(true);
    UpdateState();
    OpenAnimated(fadeOutAnimation.get(), showAnimations);
    AnimateTiles();

    UserData* profile = UserData::Current();
    const bool available = profile && profile->tempData.IsDailyRewardAvailable();
    ShowClaimButtons(available);
    if (available && buttonOffer) {
        int cash = 0, diamond = 0;
        std::string carId;
        // With index 2 this looks up day 4: 100 diamonds and no cash, so child 2 is hidden and
        // child 3 shows 200.
        GetRewards(profile->tempData.receiveRewardIndex + 2, cash, diamond, carId);
        ShowOfferAmount(buttonOffer.get(), 2, cash > 0, Doubled(cash));
        ShowOfferAmount(buttonOffer.get(), 3, cash <= 0, Doubled(diamond));
        engine::Node* offer = buttonOffer.get();
        // The wobble loops without end, so one left from an earlier show is killed and the angle
        // zeroed; the new one then neither stacks on it nor starts tilted.
        engine::Tweens::Kill(offer);
        offer->transform().SetLocalEulerAngles({0, 0, 0});
        engine::DOLocalRotate(offer, {0, 0, kWobbleAngle}, buttonOfferHighlightDuration)
            .SetEase(buttonOfferHighlightCurve)
            .SetDelay(kWobbleDelay)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    // Seven claims made: the schedule is over, whatever the day.
    if (profile && profile->tempData.receiveRewardIndex >= kDays - 1) ShowClaimButtons(false);
}

void DailyRewardPopup::AnimateTiles() {
    // The places are read again only when the number of frames changes. A tile without a rect
    // keeps (0, 0).
    if (tilePlaces_.size() != frames.size()) {
        tilePlaces_.assign(frames.size(), glm::vec2(0));
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] && frames[i]->uiRect)
                tilePlaces_[i] = frames[i]->uiRect->anchoredPosition();
    }
    const UIEntrance entrance{frameDuration, frameScale, frameTranslation, ease};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        DailyBonusFrame* frame = frames[i].get();
        if (!frame) continue;
        // Tile i waits frameDelay plus i intervals: with the default values tile 6 starts after
        // 0.25 + 6 * 0.05 = 0.55 seconds.
        entrance.Play(frame->alphaGroup.get(), frame->uiRect.get(), tilePlaces_[i],
                      frameInterval * static_cast<float>(i) + frameDelay);
    }
}

void DailyRewardPopup::ShowClaimButtons(bool show) {
    if (buttonClaim) buttonClaim->SetActive(show);
    if (buttonOffer) buttonOffer->SetActive(show);
    if (buttonOfferHand) buttonOfferHand->SetActive(show);
}

void DailyRewardPopup::ReceiveReward(int multiplier) {
    if (multiplier >= 2) {
        AdManager* ads = AdManager::Instance();
        // Without an ad manager a doubled claim does nothing and the popup stays open.
        if (!ads) return;
        engine::Ref<DailyRewardPopup> self(this);
        ads->ShowRewardedAd(
            [self, multiplier] {
                // Goes to Grant, because ReceiveReward would ask for another ad.
                if (self) self->Grant(multiplier);
            },
            kDoubleRewardPlacement, nullptr);
        return;
    }
    Grant(multiplier);
}

void DailyRewardPopup::Grant(int multiplier) {
    UserData* profile = UserData::Current();
    if (!profile) return;
    // A claim already made today (a second press while the popup fades, or a late ad payout)
    // must not pay again.
    if (!profile->tempData.IsDailyRewardAvailable()) return;
    if (profile->tempData.receiveRewardIndex >= kDays - 1) return;
    int cash = 0, diamond = 0;
    std::string carId;
    GetRewards(profile->tempData.receiveRewardIndex + 2, cash, diamond, carId);
    for (int i = 0; i < multiplier; ++i) {
        profile->cash = SaturatingAdd(profile->cash, cash);
        profile->diamond = SaturatingAdd(profile->diamond, diamond);
    }
    profile->carData.AddCar(carId);
    UserData::MarkChanged();
    Purse::Changed().Raise(Purse::Kind::Cash);
    Purse::Changed().Raise(Purse::Kind::Diamond);
    if (!carId.empty())
        if (GarageController* garage = GarageController::Instance())
            garage->UnlockCarExternal(carIndex);
    profile->tempData.OnReceiveDailyReward();
    showForceAdsOnClose = false;
    Hide();
}

void DailyRewardPopup::Hide() {
    // Done before the ad request, so the marker does not wait for the ad. Without a profile it is
    // switched off.
    if (dailyRewardButtonWarningObject) {
        UserData* profile = UserData::Current();
        dailyRewardButtonWarningObject->SetActive(profile &&
                                                  profile->tempData.IsDailyRewardAvailable());
    }
    engine::Ref<DailyRewardPopup> self(this);
    auto close = [self] {
        if (self) self->ClosePopup();
    };
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowInterstitialAd(
            close, [] { AppEventTracker::PushEvent_Force_Ads(kExitPlacement, true); },
            [] { AppEventTracker::PushEvent_Force_Ads(kExitPlacement, false); });
    } else {
        close();
    }
    showForceAdsOnClose = true;
}

void DailyRewardPopup::ClosePopup() {
    CloseAnimated(fadeOutAnimation.get());
}

void DailyRewardPopup::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(buttonOffer, buttonOfferHand, buttonClaim, dailyRewardButtonWarningObject, frames,
         showAnimations, fadeOutAnimation);
}

}  // namespace game
