#include "vehicle/audio/CarSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "vehicle/core/CarController.h"

namespace vehicle {

namespace {

// Knocks closer together than this merge into the first: a crash is a burst of contacts.
constexpr double kImpactGap = 0.15;

// Covers the fraction rate * dt of the remaining gap. At rate 12 a 1/60 s frame covers 0.2 of it;
// a 0.1 s frame would give 1.2, which the clamp cuts to 1 so that the value lands on the target
// instead of passing it.
float Approach(float current, float target, float rate, float dt) {
    return current + (target - current) * std::clamp(rate * dt, 0.0f, 1.0f);
}

}  // namespace

float CarSounds::EnginePitch(float rpm, float maxRpm) {
    // A maxRpm of zero or less gives the lowest pitch, 0.7, instead of a division by zero. Full
    // revs give 3.0, and the clamp at 1.1 caps overrun at 3.23.
    float r = maxRpm > 0 ? std::clamp(rpm / maxRpm, 0.0f, 1.1f) : 0.0f;
    return 0.7f + 2.3f * r;
}

float CarSounds::TyreSlide(float slipRatio, float slipTan) {
    // Grip peaks at small slips; past them the rubber starts to let go and sing.
    float along = std::max(std::fabs(slipRatio) - 0.18f, 0.0f) * 2.5f;
    // The larger of the two wins; they are not added. A slip ratio of 0.3 gives 0.3 and a tangent
    // of 0.3 gives 0.48, so the result is 0.48.
    float across = std::max(std::fabs(slipTan) - 0.14f, 0.0f) * 3.0f;
    return std::clamp(std::max(along, across), 0.0f, 1.0f);
}

engine::SynthClip CarSounds::ImpactClip(float speed) {
    // Written as a negation so that a NaN speed counts as too soft as well.
    if (!(speed >= 2.5f)) return engine::SynthClip::Count;
    if (speed < 7) return engine::SynthClip::ImpactLight;
    if (speed < 14) return engine::SynthClip::ImpactMedium;
    return engine::SynthClip::ImpactHeavy;
}

engine::AudioSource* CarSounds::MakeSource(const char* name, engine::SynthClip clip, bool loop) {
    engine::Node* n = engine::Node::Create(name, node());
    auto* source = n->AddComponentWith<engine::AudioSource>([&](engine::AudioSource& s) {
        s.playOnAwake = false;
        if (clip != engine::SynthClip::Count) s.SetClip(engine::AudioSynth::Get(clip));
        s.SetLoop(loop);
        s.SetVolume(0);
    });
    source->SetOutputAudioMixerGroup(engine::AudioMixer::Instance().FindGroup(groupPath));
    return source;
}

void CarSounds::Start() {
    car_ = GetComponent<CarController>();
    KORVANE_ASSERT(car_);
    engine_ = MakeSource("EngineSound", engine::SynthClip::EngineHum, true);
    skid_ = MakeSource("SkidSound", engine::SynthClip::TyreSkid, true);
    knock_ = MakeSource("ImpactSound", engine::SynthClip::Count, false);
}

void CarSounds::Update() {
    CarController* car = car_.get();
    engine::AudioSource* hum = engine_.get();
    engine::AudioSource* skid = skid_.get();
    if (!car || !hum || !skid) return;
    float dt = static_cast<float>(engine::Time::deltaTime());

    // Engine: pitch with the revs, loud with the throttle, silent when it is off.
    float targetLevel = 0;
    if (car->engineRunning()) {
        float throttle = std::clamp(car->input().throttle, 0.0f, 1.0f);
        targetLevel = 0.45f + 0.55f * throttle;
        float targetPitch = EnginePitch(car->rpm(), car->settings.maxRpm);
        // pitch_ is zero just until the engine first runs, and then jumps straight to the target
        // rather than sweeping up from nothing. With the engine off it keeps its last value while
        // the hum fades.
        pitch_ = pitch_ <= 0 ? targetPitch : Approach(pitch_, targetPitch, 12, dt);
    }
    engineLevel_ = Approach(engineLevel_, targetLevel, 6, dt);
    // Easing gets ever closer to zero without reaching it, so the tail is cut; otherwise the test
    // for exactly 0 below might not stop the loop.
    if (engineLevel_ < 0.01f && targetLevel == 0) engineLevel_ = 0;
    hum->SetPitch(std::max(pitch_, 0.1f));
    hum->SetVolume(engineVolume * engineLevel_);
    if (engineLevel_ > 0 && !hum->isPlaying()) hum->Play();
    if (engineLevel_ == 0 && hum->isPlaying()) hum->Stop();

    // Tyres: the worst sliding wheel on the ground, faded in with speed so a standing
    // spin-up is quieter than a drift.
    float slide = 0;
    for (const RaycastWheel& w : car->wheels) {
        if (w.grounded) slide = std::max(slide, TyreSlide(w.slipRatio, w.slipTan));
    }
    slide *= std::clamp(car->speedKmh() / 20.0f, 0.0f, 1.0f);
    skidLevel_ = Approach(skidLevel_, slide, 10, dt);
    if (skidLevel_ < 0.02f && slide == 0) skidLevel_ = 0;
    skid->SetVolume(skidVolume * skidLevel_);
    skid->SetPitch(0.9f + 0.2f * skidLevel_);
    if (skidLevel_ > 0 && !skid->isPlaying()) skid->Play();
    if (skidLevel_ == 0 && skid->isPlaying()) skid->Stop();
}

void CarSounds::OnDisable() {
    if (auto* s = engine_.get()) s->Stop();
    if (auto* s = skid_.get()) s->Stop();
    // Levels restart from silence, so the sounds fade in again once the component is enabled.
    engineLevel_ = skidLevel_ = 0;
}

void CarSounds::OnCollisionEnter(const engine::Collision& collision) {
    engine::AudioSource* knock = knock_.get();
    if (!knock) return;
    engine::SynthClip clip = ImpactClip(glm::length(collision.relativeVelocity));
    if (clip == engine::SynthClip::Count) return;
    double now = engine::Time::time();
    // The gap runs from the last knock played, not the last contact: after one at 1.00 s, a hit at
    // 1.10 is dropped and one at 1.16 sounds. A negative lastImpact_ means none has played yet.
    if (lastImpact_ >= 0 && now - lastImpact_ < kImpactGap) return;
    lastImpact_ = now;
    ++impacts_;
    knock->PlayOneShot(engine::AudioSynth::Get(clip), impactVolume);
}

void CarSounds::DeclareRefs(engine::RefList& refs) {
    refs(car_, engine_, skid_, knock_);
}

}  // namespace vehicle
