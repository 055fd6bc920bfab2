#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
namespace vehicle {
class DrivingControls;
}

namespace game {

/// Keeps the bottom row of the level's screen clear of the banner advert. Every frame the
/// row's clusters (the steering widget, the pedals with the handbrake, the speedometer, and
/// each extra widget on its own) are put at their built places; a cluster with a widget that
/// would lie under the banner moves as a whole: beside the banner when the row has room for
/// it there (on the screen, clear of the other clusters), else up until it sits `margin`
/// above it. A cluster already beside the banner stays where it was built, and with no banner
/// everything is at its built place.
class BannerClearance : public engine::Component {
public:
    /// The driving controls whose widgets make the bottom row (their nodes are found once
    /// they have been built).
    engine::Ref<vehicle::DrivingControls> controls;
    /// Other widgets of the bottom row, each kept clear on its own.
    std::vector<engine::Ref<engine::RectTransform>> extraWidgets;
    /// Canvas units between the banner's top and a lifted widget.
    float margin = 10;
    /// The banner's area on the screen in pixels; unset, the ad manager's banner.
    std::function<engine::Rect()> bannerArea;

    /// How far `widget` (a screen rectangle) must go up to clear `banner` by `gap` pixels: 0
    /// when they are side by side or the widget is already above.
    static float LiftToClear(const engine::Rect& widget, const engine::Rect& banner, float gap);

    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    struct Widget {
        engine::Ref<engine::RectTransform> rect;
        glm::vec2 home{0};
        /// Canvas units it is moved from home now.
        glm::vec2 offset{0};
        int cluster = 0;
        engine::Canvas* canvas = nullptr;
    };
    void Collect();
    void Add(engine::RectTransform* rect, int cluster);
    /// What the places depend on: the banner, each widget's canvas size, activity and place.
    std::vector<float> Inputs(const engine::Rect& banner) const;

    std::vector<Widget> widgets_;
    bool collected_ = false;
    /// The inputs of the last placing; while they stay the same nothing is laid out again.
    std::vector<float> lastInputs_;
};

}  // namespace game
