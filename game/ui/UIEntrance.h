#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"

namespace engine {
class AlphaGroup;
class RectTransform;
}  // namespace engine

namespace game {

/// How the cards of a popup come in: they fade in, shrink from `scale` to their size and slide
/// from `translation` off their place to it, all over `duration` seconds.
struct UIEntrance {
    float duration = 0.4f;
    float scale = 1.15f;
    glm::vec2 translation{0};
    engine::Ease ease = engine::Ease::OutBack;

    /// Plays it on one card resting at `place`, after `delay` seconds, replacing any entrance
    /// still running on it.
    void Play(engine::AlphaGroup* group, engine::RectTransform* rect, glm::vec2 place,
              float delay) const;
};

}  // namespace game
