#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A directional light (the sun): it shines along its node's +Z.
class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.956f, 0.839f, 1.0f};
    float intensity = 1.0f;
    /// Casts a shadow map when the quality level has shadows.
    bool shadows = true;
    /// 0 leaves shadowed ground fully lit, 1 lights it by the ambient colour alone.
    float shadowStrength = 0.8f;

    /// The direction the light travels in (unit length, world space).
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
