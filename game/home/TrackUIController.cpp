/*
 * Points a cloned level entry's references at its own parts through the clone map; the reward
 * amounts are plain numbers and need no remapping.
 */
#include "game/home/TrackUIController.h"

#include "engine/core/Prefab.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void TrackUIController::RemapRefs(const engine::CloneMap& map) {
    map.Remap(uiRect);
    map.Remap(alphaGroup);
    map.Remap(buttonSelect);
    map.Remap(textTrack);
    map.Remap(imageScreenshot);
    map.Remap(goLock);
    map.Remap(textRewardCash);
    map.Remap(textRewardDiamond);
}

}  // namespace game
