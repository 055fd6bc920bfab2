#include "game/garage/CarUIFrame.h"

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
void CarUIFrame::SetLocked(bool flag) {
    if (flag != isLock) {
        isLock = flag;
        const std::shared_ptr<engine::Material>& m = flag ? grayScaleMaterial : defaultMaterial;
        for (engine::Image* image : {imgCarFrame.get(), imageBG.get(), img.get()})
            if (image) image->material = m;
    }
    if (engine::Node* lock = lockObject.get()) lock->SetActive(flag);
}

void CarUIFrame::SetShown(bool flag, bool animation) {
    if (flag == isShown) return;
    isShown = flag;
    // The old tween is stopped first, so that two of them can't drive the same scale at once.
    selectedAnimationTween.Kill();
    selectedAnimationTween =
        EmphasizeEntry(node(), flag, animation, {selectedScaleX, selectedScaleY});
}

void CarUIFrame::DeclareRefs(engine::RefList& refs) {
    refs(uiRect, alphaGroup, img, imgCarFrame, imageBG, lockObject, button);
}

}  // namespace game
