#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class AlphaGroup;
}

namespace game {

/// The lose popup. Its buttons call UIManager's retry, next checkpoint, skip level and home;
/// this class only animates it in.
class TrackFailUIController : public BaseUIController {
public:
    /// Seconds before the button row fades in and slides back.
    static constexpr float kButtonDelay = 0.5f;
    static constexpr float kButtonDuration = 0.25f;
    /// Units the button row starts above its place.
    static constexpr float kButtonRise = 30;
    static constexpr float kTitleFade = 0.4f;

    engine::Ref<engine::AlphaGroup> titleAlphaGroup;
    /// The button row; its rect slides in.
    engine::Ref<engine::AlphaGroup> buttonAlphaGroup;

    /// Activates the popup; the title fades in, the button row fades and slides in after 0.5 s
    /// and accepts touches only once it is there.
    void Show() override;
    /// Both only hide the popup.
    void Replay();
    void BackHome();
    /// The popup's node is itself active.
    bool IsShowing() const { return IsActive(); }

    void DeclareRefs(engine::RefList& refs) override;

private:
    // Where the button row rests, taken at the first show so a second show cannot drift it.
    bool havePlace_ = false;
    glm::vec2 place_{0};
};

}  // namespace game
