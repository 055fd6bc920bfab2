#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixerGroup;

/// Plays clips through a mixer group, without position (2D). Its voices stop when it is
/// disabled, its node is deactivated or destroyed. Copying it (template instantiation) copies
/// its settings, not what it is playing. Main thread only.
class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// Start Play when the source becomes enabled on an active node.
    bool playOnAwake = true;

    /// The clip Play plays; a new clip takes effect at the next Play.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    /// Null plays through the master of the game's mixer. The group (and its mixer) must
    /// outlive the source. Voices playing move along when the new group has the same mixer.
    AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    /// Linear, 0..1; applies at once to every voice of the source.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate, 0..AudioMixer::kMaxPitch: 2 plays an octave up in half the time.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    /// Plays the clip from the start (or from the time set while stopped), cutting off what
    /// Play started before. One-shots go on.
    void Play();
    /// As Play, but sounding only after `seconds` of real time.
    void PlayDelayed(double seconds);
    /// Plays `clip` once at volume × `volumeScale`, over anything already playing here.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Stops every voice of the source, one-shots included.
    void Stop();
    void Pause();
    void UnPause();
    /// True while something of this source is sounding or waiting to; false while paused.
    bool isPlaying() const;
    /// Seconds into the clip that Play started; 0 when it is not playing.
    double time() const;
    /// Seeks the playing clip; while stopped, where the next Play starts.
    void SetTime(double seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        AudioMixer* mixer = nullptr;
        AudioMixer::VoiceId id = 0;
        float scale = 1;  // one-shot volume scale
    };
    AudioMixer& Mixer() const;
    bool CanPlay(const char* what) const;
    void StartMain(double delay);
    void PruneOneShots();
    template <class Fn>
    void ForEachVoice(Fn&& fn);

    std::shared_ptr<const AudioClip> clip_;
    AudioMixerGroup* group_ = nullptr;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    double startTime_ = 0;
    bool paused_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
