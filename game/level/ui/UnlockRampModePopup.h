#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class Image;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

/// Announces that the crash mode has opened, once per profile, when the player goes on from
/// the level that unlocked it: play it now, or later (on to the next level).
class UnlockRampModePopup : public engine::Component {
public:
    /// Dimming backdrop; its scene colour is remembered as bgColor when the popup is created.
    engine::Ref<engine::Image> bg;
    glm::vec4 bgColor{0, 0, 0, 0.7f};
    /// The dialog.
    engine::Ref<engine::RectTransform> main;
    /// Two art variants (SetUnlockRampMode).
    engine::Ref<engine::Node> imageRampMode;
    engine::Ref<engine::Node> imageFlyMode;
    /// The dialog's alpha group.
    engine::Ref<engine::AlphaGroup> alphaGroup;
    float showDuration = 0.35f;  ///< seconds of the dialog's entrance

    /// Marks the popup as seen in the profile and animates it in.
    void Show();
    /// Deactivates it, then goes on to the next level behind an interstitial.
    void Close();
    void Later() { Close(); }
    /// Loads the first crash-mode level at once.
    void PlayNow();
    void SetUnlockRampMode(bool flag);

    void Awake() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    bool haveColor_ = false;
};

}  // namespace game
