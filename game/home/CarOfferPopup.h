#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class Image;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

/// A car offer: the backdrop darkens, the dialog drops in and the close button appears only
/// after a moment, so the offer is seen before it can be dismissed.
class CarOfferPopup : public engine::Component {
public:
    /// Seconds the close button stays hidden after Show.
    static constexpr float kCloseButtonDelay = 2.2f;
    /// Seconds of the backdrop's fade in.
    static constexpr float kBackgroundFade = 0.25f;

    /// Not used yet.
    std::string unlockCarId = "car_10";
    std::string position = "car_offer";
    /// The dimming backdrop; its colour is taken as bgColor when the popup is created.
    engine::Ref<engine::Image> bg;
    /// The dialog; its anchored position is taken as mainAnchoredPos when created.
    engine::Ref<engine::RectTransform> main;
    engine::Ref<engine::Node> closeButton;
    engine::AnimationCurve dropCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float dropDuration = 0.45f;  ///< seconds
    float dropDelay = 0.1f;      ///< seconds
    /// Canvas units above its place the dialog starts from.
    float dropDelta = 100;
    /// Run after every close when set.
    std::function<void()> CloseAction;
    glm::vec4 bgColor{0, 0, 0, 0.7f};
    glm::vec2 mainAnchoredPos{0};

    void Show();
    /// Deactivates the popup, then runs CloseAction when set.
    void Close();
    /// Does nothing yet.
    void WatchAds();

    void Awake() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Routine RevealCloseButton();
    engine::RoutineId reveal_ = 0;
};

}  // namespace game
