#include "game/home/ModeUIFrame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void ModeUIFrame::Lock(int levelToUnlock) {
    if (lockObject) lockObject->SetActive(true);
    if (progressObject) progressObject->SetActive(false);
    if (mainImage) mainImage->material = grayScaleMaterial;
    if (textLevelUnlock) textLevelUnlock->text = std::to_string(levelToUnlock);
    // With raycasts off, touches pass the card by, so it cannot be pressed.
    if (alphaGroup) alphaGroup->blocksRaycasts = false;
}

void ModeUIFrame::Unlock() {
    if (lockObject) lockObject->SetActive(false);
    if (progressObject) progressObject->SetActive(true);
    if (alphaGroup) alphaGroup->blocksRaycasts = true;
    if (mainImage) {
        mainImage->material = nullptr;
        mainImage->node()->SetActive(false);
    }
}

// A count above the total is capped: 25 of 20 shows 20/20 and a full bar. A total of 0 gives an
// empty bar instead of dividing by zero.
void ModeUIFrame::SetData(int completedLevel, int totalLevel) {
    const int v = std::min(completedLevel, totalLevel);
    if (textProgress) textProgress->text = std::to_string(v) + "/" + std::to_string(totalLevel);
    if (imageProgress)
        imageProgress->SetFillAmount(totalLevel > 0 ? static_cast<float>(v) / totalLevel : 0.f);
}

void ModeUIFrame::SetHighestHighRecord(float height) {
    if (!textHeight) return;
    // A broken record (NaN, out of int range) shows as 0 rather than undefined digits.
    const float h = std::isfinite(height) ? std::clamp(height, -1e9f, 1e9f) : 0.f;
    textHeight->text = std::to_string(static_cast<int>(h)) + "m";
}

void ModeUIFrame::DeclareRefs(engine::RefList& refs) {
    refs(progressObject, lockObject, mainImage, textLevelUnlock, uiRect, alphaGroup, textProgress,
         imageProgress, textHeight);
}

}  // namespace game
