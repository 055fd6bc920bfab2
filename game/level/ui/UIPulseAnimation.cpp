/*
 * Keeps the wish to pulse (wanted_) apart from the running tween, so that a pulse outlasts the
 * hiding of its node.
 */
#include "game/level/ui/UIPulseAnimation.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"

namespace game {

UIPulseAnimation::UIPulseAnimation(const UIPulseAnimation& other)
    : engine::Component(other), scale(other.scale), duration(other.duration) {}

void UIPulseAnimation::Play() {
    wanted_ = true;
    // The wish is already noted above, so a call on a hidden node is made good by OnEnable.
    if (tween_.IsActive() || !node() || !node()->activeInHierarchy()) return;
    node()->transform().SetLocalScale(glm::vec3(1));
    tween_ = engine::DOScale(node(), glm::vec3(scale, scale, 1), duration)
                 .SetEase(engine::Ease::InOutQuad)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void UIPulseAnimation::Stop() {
    wanted_ = false;
    if (tween_.IsActive()) tween_.Kill();
    tween_ = {};
    if (node()) node()->transform().SetLocalScale(glm::vec3(1));
}

void UIPulseAnimation::OnEnable() {
    // A pulse asked for while the button was hidden starts when it shows.
    if (wanted_) Play();
}

void UIPulseAnimation::OnDisable() {
    // Stop clears the wish, so it is saved and put back around the call.
    bool keep = wanted_;
    Stop();
    wanted_ = keep;
}

}  // namespace game
