#include "game/garage/ActorUIFrame.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Prefab.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

void ActorUIFrame::SetShown(bool flag, bool animation) {
    if (flag == isShown) return;
    isShown = flag;
    selectedAnimationTween.Kill();
    const glm::vec3 shownScale(selectedScaleX, selectedScaleY, 1);
    engine::Transform& t = transform();
    if (!animation) {
        t.SetLocalScale(flag ? shownScale : glm::vec3(1));
        return;
    }
    float c = t.localScale().x;
    if (flag) {
        selectedAnimationTween =
            engine::DOScale(node(), shownScale, 0.4f * InverseLerp(selectedScaleX, 1, c))
                .SetEase(engine::Ease::OutBack);
    } else {
        selectedAnimationTween =
            engine::DOScale(node(), glm::vec3(1), 0.2f * InverseLerp(1, selectedScaleX, c))
                .SetEase(engine::Ease::OutQuad);
    }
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

void ActorUIFrame::RemapRefs(const engine::CloneMap& map) {
    map.Remap(uiRect);
    map.Remap(alphaGroup);
    map.Remap(lockObject);
    map.Remap(selectObject);
    map.Remap(button);
    map.Remap(image);
}

}  // namespace game
