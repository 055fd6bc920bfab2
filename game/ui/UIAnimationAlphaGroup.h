#pragma once

#include "engine/core/Object.h"
#include "engine/ui/AlphaGroup.h"
#include "game/ui/UIAnimationBase.h"

namespace game {

/// Fades an alpha group, keeping it from taking touches while it fades.
class UIAnimationAlphaGroup : public UIAnimationBase {
public:
    engine::Ref<engine::AlphaGroup> alphaGroup;
    float startValue = 0;
    float endValue = 1;
    /// Clear the group's interactable flag for the fade and put it back on completion. The
    /// put-back is the tween's completion action, so a caller's OnComplete replaces it.
    bool disableTouch = true;

    engine::Tween PlayTween() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    bool rememberedInteractable_ = true;
    // Set while a put-back is owed, so a replay over a running fade remembers the flag from
    // before the first fade and not the cleared one.
    bool restorePending_ = false;
};

}  // namespace game
