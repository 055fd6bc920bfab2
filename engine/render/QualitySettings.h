#pragma once

namespace engine {

/// The graphics quality level of the process: 0 (low) to 2 (high). Level 2 turns on the
/// sun's shadow map and multisampling where the context offers it; level 0 halves particle
/// emission and limits. Level 1 sits between: no shadows, no multisampling, full particles.
class QualitySettings {
public:
    static int GetQualityLevel();
    /// Clamped to 0..2.
    static void SetQualityLevel(int level);

    static bool shadows();
    /// Samples per pixel wanted (1 = off); the renderer uses fewer when the GPU has fewer.
    static int antiAliasing();
    /// Multiplier of particle emission rates, bursts and maximum counts.
    static float particleScale();
    /// Metres from the camera that the shadow map covers.
    static float shadowDistance();
    static void SetShadowDistance(float metres);
};

}  // namespace engine
