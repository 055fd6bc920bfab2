#include "game/home/DailyBonusFrame.h"

#include "engine/core/Node.h"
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

void DailyBonusFrame::DeclareRefs(engine::RefList& refs) {
    refs(uiRect, alphaGroup, selectedObject, checkedAlphaGroup, checkObject);
}

}  // namespace game
