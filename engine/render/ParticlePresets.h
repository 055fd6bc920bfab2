#pragma once

namespace engine {

class ParticleSystem;

/// Ready-made looks for the game's effects. Each sets every field a preset cares about and
/// leaves the node's transform, the seed and playOnAwake alone.
class ParticlePresets {
public:
    /// Grey puffs that rise, grow and fade (a damaged engine).
    static void Smoke(ParticleSystem& system);
    /// Short-lived additive flames that rise and shrink.
    static void Fire(ParticleSystem& system);
    /// One burst of additive fire balls in every direction, then nothing (not looping).
    static void Explosion(ParticleSystem& system);
    /// Fast, stretched, additive sparks that fall under gravity (metal on road).
    static void Sparks(ParticleSystem& system);
    /// Long thin streaks in world space, emitted one at a time by the chase camera.
    static void WindStreaks(ParticleSystem& system);
};

}  // namespace engine
