#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Gradient.h"
#include "engine/render/Shader.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

class Texture2D;

/// One live particle, in the system's simulation space.
struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};  ///< metres per second
    float age = 0;          ///< seconds since emission
    float lifetime = 1;     ///< seconds
    float startSize = 1;    ///< metres
    float size = 1;         ///< metres, after size over lifetime
    float rotation = 0;     ///< degrees about the view axis
    glm::vec4 startColor{1};
    glm::vec4 color{1};  ///< after colour over lifetime
};

/// A corner of a particle quad facing the camera, in world space.
struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

/// Camera-facing particles simulated on the CPU every LateUpdate (so headless runs simulate
/// them too), with its own seeded generator: the same settings and frame times give the same
/// particles. The quality level scales emission and the particle limit (level 0 halves them);
/// explicit Emit calls are not scaled.
class ParticleSystem : public Component {
public:
    /// A value picked uniformly in [min, max] for each particle.
    struct Range {
        float min = 0;
        float max = 0;
    };
    /// `count` particles at `time` seconds into each cycle.
    struct Burst {
        float time = 0;
        int count = 0;
    };
    enum class Shape {
        Point,   ///< from the node's origin in every direction
        Sphere,  ///< from inside a sphere of shapeRadius, moving outwards
        Cone,    ///< from a disc of shapeRadius, within shapeAngle of +Z
    };
    enum class SimulationSpace {
        Local,  ///< particles move with the node
        World,  ///< particles stay where they were emitted
    };

    ParticleSystem() = default;

    // ---- main ----
    float duration = 5.0f;  ///< seconds per cycle
    bool loop = true;
    bool playOnAwake = true;
    Range startLifetime{5, 5};  ///< seconds
    Range startSpeed{5, 5};     ///< metres per second
    Range startSize{1, 1};      ///< metres
    Range startRotation{0, 0};  ///< degrees
    glm::vec4 startColorA{1};   ///< each particle's colour is a random blend of A and B
    glm::vec4 startColorB{1};
    float gravityModifier = 0;  ///< times 9.81 m/s² downwards (world −Y)
    float drag = 0;             ///< fraction of the speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    std::uint32_t randomSeed = 1;

    // ---- emission and shape ----
    float rateOverTime = 10.0f;  ///< particles per second
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 1.0f;  ///< metres
    float shapeAngle = 25.0f;  ///< degrees, cone only

    // ---- over lifetime (time 0..1 of each particle's life) ----
    /// Multiplies the start size; unset keeps it.
    std::optional<AnimationCurve> sizeOverLifetime;
    /// Multiplies the start colour; unset keeps it.
    std::optional<Gradient> colorOverLifetime;

    // ---- drawing ----
    BlendMode blend = BlendMode::Alpha;
    /// Null draws the built-in soft round dot.
    std::shared_ptr<Texture2D> texture;
    /// Above 0 the quads stretch along the velocity: length = size × lengthScale +
    /// speed × speedScale (seconds), width = size.
    float lengthScale = 0;
    float speedScale = 0;

    void Play();
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Advances by `seconds` of game time (LateUpdate does this each frame).
    void Simulate(float seconds);

    /// Emitting, or stopped with particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// The particles' box in world space (sizes included).
    Bounds bounds() const;
    /// The maximum after the quality level.
    int effectiveMaxParticles() const;

    /// Appends 4 vertices a particle (going round each quad), facing a camera at
    /// `cameraPosition` with axes `right` and `up`; alpha-blended systems come far to near.
    void BuildQuads(const glm::vec3& cameraPosition, const glm::vec3& right, const glm::vec3& up,
                    std::vector<ParticleVertex>& out) const;

    /// The soft round dot used when `texture` is null.
    static const std::shared_ptr<Texture2D>& DefaultTexture();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Index in the renderer's list while registered; for the renderer.
    int registrySlot = -1;

private:
    void EmitOne();
    void EmitScheduled(double from, double to);
    glm::mat4 simulationToWorld() const;

    std::vector<Particle> particles_;
    Random random_;
    double time_ = 0;
    double emitCarry_ = 0;
    bool emitting_ = false;
    bool seeded_ = false;
    glm::vec3 boundsMin_{0};
    glm::vec3 boundsMax_{0};
};

}  // namespace engine
