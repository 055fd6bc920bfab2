#include "game/home/PopupOfferCash.h"

#include "game/ads/AdManager.h"
#include "game/home/MainMenuManager.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"

namespace game {

void PopupOfferCash::OnClickGetCash() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<engine::Node> popup(node());
    ads->ShowRewardedAd(
        [popup] {
            UserData* profile = UserData::Current();
            if (!profile) return;
            profile->cash = SaturatingAdd(profile->cash, kOfferCash);
            UserData::MarkChanged();
            if (MainMenuManager* menu = MainMenuManager::Instance()) menu->SetCashUI();
            // Its question is answered: the player goes back to the car.
            if (popup) popup->SetActive(false);
        },
        kPlacement, nullptr);
}

}  // namespace game
