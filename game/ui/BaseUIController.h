#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

namespace game {

class UIAnimationAlphaGroup;
class UIAnimationBase;

/// Base of every show/hide panel: the panel is shown or hidden by its node's active flag, and a
/// full-screen blocker swallows touches while a transition plays.
class BaseUIController : public engine::Component {
public:
    /// Covers the screen and swallows touches while active.
    engine::Ref<engine::Node> blocker;
    float showBlockDuration = 1;  ///< seconds
    float hideBlockDuration = 1;  ///< seconds
    /// Run once by the next Show / Hide of this base class, then cleared.
    std::function<void()> OnShow;
    std::function<void()> OnHide;

    virtual void Show();
    virtual void Hide();
    /// Only the node's active flag, nothing else.
    virtual void SetActive(bool flag);
    bool IsActive() const;
    /// Shows the blocker for `duration` seconds of game time; nothing when `duration` <= 0.
    /// Each call has its own timer, so overlapping calls end with the first timer.
    void Block(float duration);
    /// Ends this panel's own block now (its timer is dropped); a block another panel started
    /// later is left alone.
    void Unblock();

    void DeclareRefs(engine::RefList& refs) override;

protected:
    /// The animated panels' opening: active, the fade's group back to opaque, OnShow (kept),
    /// touches blocked for showBlockDuration, and every show animation played.
    void OpenAnimated(UIAnimationAlphaGroup* fade,
                      const std::vector<engine::Ref<UIAnimationBase>>& showAnimations);
    /// Their closing: OnHide (kept), touches blocked for hideBlockDuration, the fade played and
    /// the panel put away when it ends (at once without a fade). Once the panel is away
    /// nothing covers the screen any more, so the block ends with it.
    void CloseAnimated(UIAnimationAlphaGroup* fade);

private:
    engine::Tween blockTimer_;
};

}  // namespace game
