#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Light;

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

/// The look of the world shared by every camera of one engine: ambient light, fog and the
/// procedural sky. Reached through RenderSettings::Instance(); each engine starts with these
/// values.
class RenderSettings {
public:
    /// The current engine's settings (a process-wide set when no engine exists).
    static RenderSettings& Instance();

    glm::vec4 ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
    FogMode fogMode = FogMode::Off;
    glm::vec4 fogColor{0.62f, 0.71f, 0.82f, 1.0f};
    float fogDensity = 0.01f;        ///< per metre, for the exponential modes
    float fogStartDistance = 50.0f;  ///< metres, linear mode
    float fogEndDistance = 400.0f;   ///< metres, linear mode

    glm::vec4 skyTopColor{0.23f, 0.45f, 0.80f, 1.0f};
    glm::vec4 skyHorizonColor{0.70f, 0.80f, 0.90f, 1.0f};
    glm::vec4 skyGroundColor{0.36f, 0.36f, 0.38f, 1.0f};
    /// Blend from horizon to top colour: higher keeps the horizon colour lower down.
    float skyExponent = 1.5f;
    /// Angular radius of the sun disc in degrees; 0 hides it.
    float sunSize = 1.5f;
    /// The light of the sky's sun and of lit materials; null takes the first enabled Light.
    Ref<Light> sun;
};

}  // namespace engine
