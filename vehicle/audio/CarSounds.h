#pragma once

#include <string>

#include "engine/audio/AudioSynth.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class AudioSource;
}

namespace vehicle {

class CarController;

/// The sounds of a car: the engine's hum rising with its revs and the throttle, the tyres
/// squealing as they slide, and knocks of three strengths when the body hits something. Lives
/// on the car's root next to its CarController and plays through the mixer group at
/// `groupPath` (the master when there is no such group).
class CarSounds : public engine::Component, public engine::PhysicsListener {
public:
    std::string groupPath = "Master/Effect/Car";
    float engineVolume = 0.5f;
    float skidVolume = 0.55f;
    float impactVolume = 1.0f;

    /// The hum's pitch for an engine turning at `rpm` of `maxRpm`: idle growls low, the
    /// limiter screams about four times higher.
    static float EnginePitch(float rpm, float maxRpm);
    /// How hard a tyre slides, 0..1, from its slip ratio and the tangent of its slip angle.
    static float TyreSlide(float slipRatio, float slipTan);
    /// The knock for a hit at `speed` metres per second along the contact; Count for one too
    /// soft to hear.
    static engine::SynthClip ImpactClip(float speed);

    /// The levels the sources were set to this frame (0 when silent).
    float enginePitch() const { return pitch_; }
    float engineLevel() const { return engineLevel_; }
    float skidLevel() const { return skidLevel_; }
    int impactsPlayed() const { return impacts_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::AudioSource* MakeSource(const char* name, engine::SynthClip clip, bool loop);

    engine::Ref<CarController> car_;
    engine::Ref<engine::AudioSource> engine_, skid_, knock_;
    float pitch_ = 0, engineLevel_ = 0, skidLevel_ = 0;
    double lastImpact_ = -1;
    int impacts_ = 0;
};

}  // namespace vehicle
