#include "game/home/RateGamePopup.h"

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/UserData.h"

namespace game {

void RateGamePopup::Show() {
    starScore = kStarCount;
    UpdateStars();
    node()->SetActive(true);
}

void RateGamePopup::UpdateStars() {
    for (int i = 0; i < kStarCount; ++i) {
        // With starScore 3, indices 0 to 2 are gold and 3 and 4 are grey.
        bool gold = i < starScore;
        if (auto* img = imagesStarGold[i].get()) img->node()->SetActive(gold);
        if (auto* img = imagesStarGray[i].get()) img->node()->SetActive(!gold);
    }
}

void RateGamePopup::SelectStar(int index) {
    starScore = index;
    UpdateStars();
}

std::string RateGamePopup::StoreUrl() {
    return std::string(kStoreUrlPrefix) + engine::Platform::PackageId();
}

void RateGamePopup::Submit() {
    if (starScore > 3) {
        if (auto* profile = UserData::Current()) profile->rated = true;
        engine::Platform::OpenURL(StoreUrl());
    }
    Close();
}

void RateGamePopup::Close() {
    node()->SetActive(false);
    if (CloseAction) {
        // A copy is run, so the action may replace or clear CloseAction without destroying the
        // function being executed.
        auto action = CloseAction;
        action();
    }
}

void RateGamePopup::DeclareRefs(engine::RefList& refs) {
    refs(alphaGroup, main, imagesStarGray, imagesStarGold);
}

}  // namespace game
