#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace game {

/// Sweeps a light band across a button through its shader, looping while enabled. The values
/// go into `material` itself, so every button sharing it shows the same sweep.
class ButtonLightingEffect : public engine::Component {
public:
    ButtonLightingEffect() = default;
    /// A copy starts without a tween: the original's sweep is not the copy's to stop.
    ButtonLightingEffect(const ButtonLightingEffect& other);

    std::shared_ptr<engine::Material> material;
    int angle = 0;  ///< degrees the band is turned by
    float brightness = 1;
    float scaleX = 1;
    float scaleY = 1;
    /// Where the band is at the start and at the end of a pass (texture units).
    glm::vec2 startOffset{0};
    glm::vec2 endOffset{0};
    float duration = 1;  ///< seconds per pass
    float delay = 0;     ///< seconds before the first pass
    /// Progress of the band along its path over a pass (0..1 in, clamped to 0..1 out).
    engine::AnimationCurve offsetCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Share of `brightness` over a pass.
    engine::AnimationCurve brightCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Tween tween;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    float t_ = 0;  // progress through the current pass, 0..1
};

}  // namespace game
