#include "game/garage/ActorUIFrame.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/EntryEmphasis.h"

namespace game {
void ActorUIFrame::SetShown(bool flag, bool animation) {
    if (flag == isShown) return;
    isShown = flag;
    selectedAnimationTween.Kill();
    selectedAnimationTween =
        EmphasizeEntry(node(), flag, animation, {selectedScaleX, selectedScaleY});
}

void ActorUIFrame::SetLocked(bool flag) {
    if (flag != isLock) {
        isLock = flag;
        if (engine::Image* i = image.get()) i->material = flag ? grayScaleMaterial : defaultMaterial;
    }
    if (engine::Node* lock = lockObject.get()) lock->SetActive(flag);
}

void ActorUIFrame::SetSelected(bool flag) {
    if (flag == isSelected) return;
    isSelected = flag;
    if (engine::Node* s = selectObject.get()) s->SetActive(flag);
}

void ActorUIFrame::DeclareRefs(engine::RefList& refs) {
    refs(uiRect, alphaGroup, lockObject, selectObject, button, image);
}

}  // namespace game
