#include "game/garage/customization/CustomizePanel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/profile/Purse.h"
#include "game/profile/UserData.h"
#include "game/ui/UIAnimationAlphaGroup.h"
#include "game/ui/UIAnimationBase.h"

namespace game {

void CustomizePanel::Awake() {
    for (const auto& animation : showAnimations)
        if (animation) animation->Initialize();
    if (costText) costText->text = std::to_string(cashPerPaint);
    if (applyLabel) {
        applyText_ = applyLabel->text;
        applyFontSize_ = applyLabel->fontSize;
    }
}

void CustomizePanel::Show() {
    OpenAnimated(fadeOutAnimation.get(), showAnimations);
}

void CustomizePanel::Hide() {
    CloseAnimated(fadeOutAnimation.get());
}

bool CustomizePanel::Charge() {
    UserData* profile = UserData::Current();
    if (!profile) return false;
    if (profile->cash < cashPerPaint) {
        if (engine::Text* label = applyLabel.get()) {
            label->text = kShortMessage;
            // Smaller, so the message fits the button on two lines.
            label->fontSize = applyFontSize_ * kShortMessageScale;
            messageTimer_.Kill();
            engine::Ref<engine::Text> ref(label);
            std::string text = applyText_;
            const float size = applyFontSize_;
            messageTimer_ = engine::Tweens::DelayedCall(kShortMessageSeconds, [ref, text, size] {
                if (!ref) return;
                ref->text = text;
                ref->fontSize = size;
            });
        }
        Purse::ShortOf().Raise(Purse::Kind::Cash);
        return false;
    }
    profile->cash -= cashPerPaint;
    UserData::MarkChanged();
    Purse::Changed().Raise(Purse::Kind::Cash);
    return true;
}

void CustomizePanel::OnDestroy() {
    messageTimer_.Kill();
}

void CustomizePanel::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(showAnimations, fadeOutAnimation, costText, applyLabel);
}

}  // namespace game
