#include "game/garage/ActorUIFrame.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/Utility.h"
#include "game/ui/EntryEmphasis.h"

namespace game {

void ActorUIFrame::SetLocked(bool flag) {
    isLock = flag;
    if (engine::Node* lock = lockObject.get()) lock->SetActive(flag);
    if (engine::Text* t = textPrice.get()) t->text = flag ? PriceText() : std::string();
}

void ActorUIFrame::SetSelected(bool flag) {
    isSelected = flag;
    if (engine::Image* ring = imageRing.get()) ring->node()->SetActive(flag);
}

void ActorUIFrame::SetShown(bool flag, bool animation) {
    if (flag == isShown) return;
    isShown = flag;
    shownTween.Kill();
    shownTween = EmphasizeEntry(node(), flag, animation, {shownScale, shownScale});
}

std::string ActorUIFrame::PriceText() const {
    if (costCash > 0) return "$" + Utility::Grouped(costCash);
    if (costDiamond > 0) return Utility::Grouped(costDiamond) + " D";
    return {};
}

void ActorUIFrame::DeclareRefs(engine::RefList& refs) {
    refs(imageRing, lockObject, textPrice, button);
}

}  // namespace game
