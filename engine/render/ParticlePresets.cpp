/*
 * Fills the public settings of a ParticleSystem with fixed values, one function per effect. The
 * functions only assign fields: they neither start playback nor touch live particles, so the new
 * values show from the next emission or Simulate step. Bursts and both over-lifetime curves are
 * assigned, cleared or reset in each function, which lets one preset be applied over another
 * without leftovers. Fields that are not written, such as texture, keep what the system already
 * held.
 */
#include "engine/render/ParticlePresets.h"

#include "engine/render/ParticleSystem.h"

namespace engine {

void ParticlePresets::Smoke(ParticleSystem& s) {
    s.duration = 5;
    s.loop = true;
    // With 12 particles a second living at most 3 s, about 36 are alive at once, well under the
    // limit of 120.
    s.startLifetime = {2.0f, 3.0f};
    s.startSpeed = {0.6f, 1.2f};
    s.startSize = {0.5f, 0.8f};
    s.startRotation = {0, 360};
    s.startColorA = {0.35f, 0.35f, 0.35f, 0.6f};
    s.startColorB = {0.55f, 0.55f, 0.55f, 0.5f};
    s.gravityModifier = -0.05f;  // warm smoke drifts up
    s.drag = 0.4f;
    s.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.maxParticles = 120;
    s.rateOverTime = 12;
    s.bursts.clear();
    s.shape = ParticleSystem::Shape::Cone;
    s.shapeRadius = 0.15f;
    s.shapeAngle = 15;
    s.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 3);
    // The curve multiplies the start colour, so alpha climbs from 0 to its full value over the
    // first 15% of life and puffs do not pop into view.
    s.colorOverLifetime =
        Gradient{{0.0f, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    s.blend = BlendMode::Alpha;
    s.lengthScale = s.speedScale = 0;
}

void ParticlePresets::Fire(ParticleSystem& s) {
    s.duration = 1;
    s.loop = true;
    s.startLifetime = {0.4f, 0.8f};
    s.startSpeed = {1.0f, 2.0f};
    s.startSize = {0.4f, 0.7f};
    s.startRotation = {0, 360};
    s.startColorA = {1.0f, 0.55f, 0.1f, 1.0f};
    s.startColorB = {1.0f, 0.8f, 0.3f, 1.0f};
    s.gravityModifier = -0.1f;
    s.drag = 0;
    s.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.maxParticles = 100;
    // 40 a second times the longest life of 0.8 s keeps about 32 flames alive.
    s.rateOverTime = 40;
    s.bursts.clear();
    s.shape = ParticleSystem::Shape::Cone;
    s.shapeRadius = 0.25f;
    s.shapeAngle = 10;
    s.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.2f);
    s.colorOverLifetime = Gradient{
        {0.0f, {1, 1, 1, 1}}, {0.6f, {1, 0.5f, 0.3f, 0.8f}}, {1.0f, {0.3f, 0.1f, 0.1f, 0}}};
    s.blend = BlendMode::Additive;
    s.lengthScale = s.speedScale = 0;
}

void ParticlePresets::Explosion(ParticleSystem& s) {
    s.duration = 1.5f;
    s.loop = false;
    s.startLifetime = {0.5f, 1.2f};
    s.startSpeed = {4.0f, 10.0f};
    s.startSize = {1.0f, 2.2f};
    s.startRotation = {0, 360};
    s.startColorA = {1.0f, 0.6f, 0.15f, 1.0f};
    s.startColorB = {1.0f, 0.9f, 0.5f, 1.0f};
    s.gravityModifier = 0.2f;
    s.drag = 2.5f;
    s.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.maxParticles = 80;
    s.rateOverTime = 0;
    // The burst at 0 leaves in the first step after Play. At quality level 0 it becomes 30
    // particles under a limit of 40, so it still fits.
    s.bursts = {{0.0f, 60}};
    s.shape = ParticleSystem::Shape::Sphere;
    // shapeAngle is left alone here because EmitOne reads it for the cone alone.
    s.shapeRadius = 0.5f;
    s.sizeOverLifetime = AnimationCurve::Linear(0, 0.6f, 1, 1.6f);
    s.colorOverLifetime = Gradient{
        {0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0.4f, 0.2f, 0.7f}}, {1.0f, {0.2f, 0.2f, 0.2f, 0}}};
    s.blend = BlendMode::Additive;
    s.lengthScale = s.speedScale = 0;
}

void ParticlePresets::Sparks(ParticleSystem& s) {
    s.duration = 1;
    s.loop = true;
    s.startLifetime = {0.25f, 0.6f};
    s.startSpeed = {4.0f, 9.0f};
    s.startSize = {0.04f, 0.08f};
    s.startRotation = {0, 0};
    s.startColorA = {1.0f, 0.85f, 0.4f, 1.0f};
    s.startColorB = {1.0f, 0.6f, 0.2f, 1.0f};
    s.gravityModifier = 1.0f;
    s.drag = 0.5f;
    s.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.maxParticles = 200;
    s.rateOverTime = 60;
    s.bursts.clear();
    s.shape = ParticleSystem::Shape::Cone;
    s.shapeRadius = 0.05f;
    s.shapeAngle = 35;
    // Without the reset a curve from an earlier preset would go on scaling the sparks.
    s.sizeOverLifetime.reset();
    s.colorOverLifetime = Gradient{{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 0.3f, 0.1f, 0}}};
    s.blend = BlendMode::Additive;
    // A 0.06 m spark at 5 m/s is drawn 0.06 × 2 + 5 × 0.04 = 0.32 m long and 0.06 m wide.
    s.lengthScale = 2;
    s.speedScale = 0.04f;
}

void ParticlePresets::WindStreaks(ParticleSystem& s) {
    s.duration = 1;
    s.loop = true;
    s.startLifetime = {0.6f, 0.9f};
    // A negative speed reverses the cone's +Z direction. The lower number has to come first, since
    // Pick returns min when max is not above it.
    s.startSpeed = {-30.0f, -22.0f};  // towards the camera that trails the car
    s.startSize = {0.03f, 0.05f};
    s.startRotation = {0, 0};
    s.startColorA = {1, 1, 1, 0.35f};
    s.startColorB = {1, 1, 1, 0.2f};
    s.gravityModifier = 0;
    s.drag = 0;
    s.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.maxParticles = 60;
    s.rateOverTime = 0;  // the chase camera emits them as it moves
    s.bursts.clear();
    s.shape = ParticleSystem::Shape::Cone;
    s.shapeRadius = 6;
    // At angle 0 the spread is zero, so the streaks run parallel from a disc of 6 m radius.
    s.shapeAngle = 0;
    s.sizeOverLifetime.reset();
    s.colorOverLifetime =
        Gradient{{0.0f, {1, 1, 1, 0}}, {0.3f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    s.blend = BlendMode::Alpha;
    s.lengthScale = 20;
    s.speedScale = 0.05f;
}

}  // namespace engine
