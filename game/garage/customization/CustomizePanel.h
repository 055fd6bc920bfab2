#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class Text;
}

namespace game {

class UIAnimationAlphaGroup;
class UIAnimationBase;

/// What the customize menu and its editors share: the animated show and hide, the price label,
/// and the apply button's word when the purse is short.
class CustomizePanel : public BaseUIController {
public:
    /// What every apply costs in cash.
    static constexpr int cashPerPaint = 100;
    /// How long the apply button says the cash is short.
    static constexpr float kShortMessageSeconds = 2;
    static constexpr const char* kShortMessage = "NOT ENOUGH CASH";
    static constexpr float kShortMessageScale = 0.75f;

    std::vector<engine::Ref<UIAnimationBase>> showAnimations;
    engine::Ref<UIAnimationAlphaGroup> fadeOutAnimation;
    /// Shows the price ("100").
    engine::Ref<engine::Text> costText;
    /// The apply button's label.
    engine::Ref<engine::Text> applyLabel;

    void Show() override;
    void Hide() override;

    void Awake() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override;

protected:
    /// Takes cashPerPaint from the profile; when it is short nothing is taken, the apply
    /// button says so for a while and the cash offer opens.
    bool Charge();

private:
    std::string applyText_;
    float applyFontSize_ = 0;
    engine::Tween messageTimer_;
};

}  // namespace game
