/*
 * Places the button's first child at -border and tweens it to +border in a loop that never ends.
 */
#include "game/ui/FXButton.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"

namespace game {

void FXButton::Start() {
    engine::Node* highlight = node()->GetChild(0);
    if (!highlight) return;
    highlight->transform().SetLocalPosition({-border, 0, 0});
    engine::DOLocalMove(highlight, {border, 0, 0}, time).SetEase(ease).SetLoops(-1);
}

}  // namespace game
