#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/SilentAudioClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// Voices and the paused flag stay at their defaults: with shared voice ids, destroying the copy
// would stop the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      group_(other.group_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      startTime_(other.startTime_) {}

AudioSource::~AudioSource() {
    // A source freed without its OnDestroy (a template that never ran) has no voices; this
    // covers any other path out.
    Stop();
}

AudioMixer& AudioSource::Mixer() const {
    return group_ ? *group_->mixer() : AudioMixer::Instance();
}

template <class Fn>
void AudioSource::ForEachVoice(Fn&& fn) {
    // Id 0 marks an empty main slot. The second argument is the voice's own scale, always 1 for
    // the main voice.
    if (main_.id) fn(main_, 1.0f);
    for (Voice& v : oneShots_) fn(v, v.scale);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    AudioMixer* next = group ? group->mixer() : &AudioMixer::Instance();
    group_ = group;
    ForEachVoice([&](Voice& v, float) {
        if (v.mixer == next)
            v.mixer->SetVoiceGroup(v.id, group);
        else
            v.mixer->StopVoice(v.id);
    });
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through to the stored volume; infinities clamp normally.
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Keeps one-shots in proportion: volume 0.5 with scale 0.4 gives gain 0.2.
    ForEachVoice([&](Voice& v, float scale) { v.mixer->SetVoiceGain(v.id, volume_ * scale); });
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
    ForEachVoice([&](Voice& v, float) { v.mixer->SetVoicePitch(v.id, pitch_); });
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // One-shots are left out, as PlayOneShot doesn't pass them the loop setting either.
    if (main_.id) main_.mixer->SetVoiceLoop(main_.id, loop);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::WarningOnce("AudioSource.inactive", "AudioSource ", node() ? node()->name() : "?", ": ",
                     what, " on a disabled source is ignored");
    return false;
}

void AudioSource::StartMain(double delay) {
    // Runs before the checks below, so even a Play that is refused or has no clip silences the
    // previous main voice.
    if (main_.id) main_.mixer->StopVoice(main_.id);
    main_ = {};
    paused_ = false;
    if (!CanPlay("Play")) return;
    if (!clip_) return;
    AudioMixer::VoiceStart start;
    start.clip = clip_;
    start.group = group_;
    start.gain = volume_;
    start.pitch = pitch_;
    start.loop = loop_;
    start.delay = delay;
    start.startTime = startTime_;
    // A start time serves one Play: after SetTime(3) while stopped, the first Play begins at 3 and
    // the next at 0.
    startTime_ = 0;
    AudioMixer& mixer = Mixer();
    if (AudioMixer::VoiceId id = mixer.StartVoice(start)) main_ = {&mixer, id, 1.0f};
}

void AudioSource::Play() {
    StartMain(0);
}

void AudioSource::PlayDelayed(double seconds) {
    StartMain(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot") || !clip) return;
    // Finished one-shots are dropped only here and in Stop, which keeps the list from growing with
    // each shot.
    PruneOneShots();
    // Negative scales become silence and non-finite ones 1; there is no upper cap.
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    AudioMixer::VoiceStart start;
    start.clip = std::move(clip);
    start.group = group_;
    start.gain = volume_ * scale;
    start.pitch = pitch_;
    AudioMixer& mixer = Mixer();
    if (AudioMixer::VoiceId id = mixer.StartVoice(start)) {
        // A shot added during a pause waits with the others until UnPause.
        if (paused_) mixer.SetVoicePaused(id, true);
        oneShots_.push_back({&mixer, id, scale});
    }
}

void AudioSource::PruneOneShots() {
    std::erase_if(oneShots_, [](const Voice& v) { return !v.mixer->IsVoiceActive(v.id); });
}

void AudioSource::Stop() {
    ForEachVoice([](Voice& v, float) { v.mixer->StopVoice(v.id); });
    main_ = {};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    ForEachVoice([](Voice& v, float) { v.mixer->SetVoicePaused(v.id, true); });
}

void AudioSource::UnPause() {
    paused_ = false;
    ForEachVoice([](Voice& v, float) { v.mixer->SetVoicePaused(v.id, false); });
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    if (main_.id && main_.mixer->IsVoiceActive(main_.id)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const Voice& v) { return v.mixer->IsVoiceActive(v.id); });
}

double AudioSource::time() const {
    return main_.id ? main_.mixer->VoiceTime(main_.id) : 0.0;
}

void AudioSource::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // A finished main voice keeps its id, so the mixer must confirm it is active; otherwise the
    // time is saved for StartMain.
    if (main_.id && main_.mixer->IsVoiceActive(main_.id))
        main_.mixer->SetVoiceTime(main_.id, seconds);
    else
        startTime_ = std::max(seconds, 0.0);
}

void AudioSource::Awake() {
    if (Engine* e = Engine::Current()) e->Service<SilentAudioClock>();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
