/*
 * Scales an entry up to shownScale or back to 1, by a tween as long as the share of the way still
 * left; a null entry or an unanimated change returns an empty tween.
 */
#include "game/ui/EntryEmphasis.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"

namespace game {
namespace {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

engine::Tween EmphasizeEntry(engine::Node* entry, bool shown, bool animate, glm::vec2 shownScale) {
    if (!entry) return {};
    const glm::vec3 big(shownScale, 1);
    engine::Transform& t = entry->transform();
    if (!animate) {
        t.SetLocalScale(shown ? big : glm::vec3(1));
        return {};
    }
    // With shownScale 1.2 and c at 1.1, growing takes 0.2 s and shrinking 0.1 s. OutBack
    // overshoots, so c may lie past shownScale; the clamp keeps the share within 0..1.
    const float c = t.localScale().x;
    if (shown)
        return engine::DOScale(entry, big, 0.4f * InverseLerp(shownScale.x, 1, c))
            .SetEase(engine::Ease::OutBack);
    return engine::DOScale(entry, glm::vec3(1), 0.2f * InverseLerp(1, shownScale.x, c))
        .SetEase(engine::Ease::OutQuad);
}

}  // namespace game
