/*
 * Switches one tile between its plain, claimed and selected looks. Each setter returns early when
 * its flag is unchanged, so the objects must start out in the state that the false defaults
 * describe; missing references are skipped.
 */
#include "game/home/DailyBonusFrame.h"

#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void DailyBonusFrame::SetChecked(bool flag) {
    if (flag == check) return;
    check = flag;
    if (checkedAlphaGroup) checkedAlphaGroup->SetAlpha(flag ? kClaimedAlpha : 1.0f);
    if (checkObject) checkObject->SetActive(flag);
}

void DailyBonusFrame::SetSelected(bool flag) {
    if (flag == selected) return;
    selected = flag;
    if (selectedObject) selectedObject->SetActive(flag);
}

void DailyBonusFrame::RemapRefs(const engine::CloneMap& map) {
    map.Remap(uiRect);
    map.Remap(alphaGroup);
    map.Remap(selectedObject);
    map.Remap(checkedAlphaGroup);
    map.Remap(checkObject);
}

}  // namespace game
