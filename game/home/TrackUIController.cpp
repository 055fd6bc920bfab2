#include "game/home/TrackUIController.h"

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void TrackUIController::DeclareRefs(engine::RefList& refs) {
    refs(uiRect, alphaGroup, buttonSelect, textTrack, imageScreenshot, goLock, textRewardCash,
         textRewardDiamond, imageMedal, textBest);
}

}  // namespace game
