#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

/// Sums the playing voices into a tree of groups, each with a volume in dB, and renders stereo
/// float frames at 44 100 Hz with a soft clip at the master. A group's volume can be exposed
/// under a parameter name for game code (SetFloat / GetFloat).
///
/// With a device open, the device's callback thread pulls the mix; without one nothing pulls
/// it, and the engine's frames move the voices on (Advance) or a test calls Mix by hand. Every
/// public call may come from the main thread while the device thread mixes: they share one
/// mutex, and Mix allocates nothing and frees nothing.
class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kFrequency;
    static constexpr int kMaxGroups = 32;
    static constexpr int kMaxVoices = 64;
    /// At or below this level (dB) a group is silent.
    static constexpr float kSilenceDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    /// Highest playback rate a voice takes.
    static constexpr float kMaxPitch = 4.0f;

    /// A mixer with one group, "Master", at 0 dB, and no device.
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The game's mixer, made on first use and kept until the process ends. Sources that are
    /// routed to no group play through its master.
    static AudioMixer& Instance();

    /// Linear amplitude of a level in dB: 1 at 0 dB, 0 at kSilenceDb and below.
    static float DecibelsToGain(float dB);

    // ---- groups ----
    AudioMixerGroup* master() const { return groups_.front().get(); }
    /// The group at `path` ("Master/Effect/Car"), made at 0 dB together with any missing
    /// parent. Null when the path does not start at "Master", has an empty part, or the tree
    /// already holds kMaxGroups groups.
    AudioMixerGroup* CreateGroup(std::string_view path);
    /// The group at exactly `path`; null when there is none.
    AudioMixerGroup* FindGroup(std::string_view path) const;
    /// The group at `path` followed by every group below it, in tree order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view path) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    /// A group's own volume in dB, clamped to kSilenceDb..kMaxDb; not-a-number is ignored.
    void SetGroupVolume(const AudioMixerGroup* group, float dB);
    float GroupVolume(const AudioMixerGroup* group) const;
    /// The gain a source routed to `group` is heard at: the product of the gains of the group
    /// and of all its parents.
    float EffectiveGain(const AudioMixerGroup* group) const;

    // ---- exposed parameters ----
    /// Publishes the volume of the group at `groupPath` under `name`. False when there is no
    /// such group or `name` already belongs to another group.
    bool ExposeParameter(std::string_view groupPath, std::string_view name);
    /// Sets an exposed volume in dB (clamped as SetGroupVolume does). False for an unknown
    /// name or a value that is not a number.
    bool SetFloat(std::string_view name, float dB);
    bool GetFloat(std::string_view name, float& dB) const;
    /// Returns an exposed volume to the value it was made with (0 dB).
    bool ClearFloat(std::string_view name);

    // ---- output ----
    /// Opens the system's sound device (SDL) and mixes into it from then on. When there is no
    /// device it returns false and logs one line per mixer; the game then runs on silently.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != 0; }
    /// Renders `frames` stereo frames (left, right interleaved) into `out`, moving every voice
    /// on; the device's thread calls it, and tests do while no device is open.
    void Mix(float* out, int frames);
    /// While no device is open: moves the voices on by `seconds` (at most 1 s a call) as if
    /// they were heard, so sounds still end on time in a silent run.
    void Advance(double seconds);

    // ---- voices (what AudioSource plays with) ----
    using VoiceId = std::uint64_t;  ///< 0 is no voice
    struct VoiceStart {
        std::shared_ptr<const AudioClip> clip;
        const AudioMixerGroup* group = nullptr;  ///< a group of this mixer; null is the master
        float gain = 1;                          ///< linear
        float pitch = 1;                         ///< playback rate; 2 plays in half the time
        bool loop = false;
        double delay = 0;      ///< seconds of silence before it sounds
        double startTime = 0;  ///< seconds into the clip
    };
    /// 0 when the clip is missing or empty, the group belongs to another mixer, or every voice
    /// is busy (logged once).
    VoiceId StartVoice(const VoiceStart& start);
    /// Fades the voice out over a few milliseconds, so it ends without a click; it reads as
    /// stopped at once.
    void StopVoice(VoiceId id);
    void SetVoiceGain(VoiceId id, float gain);
    void SetVoicePitch(VoiceId id, float pitch);
    void SetVoiceLoop(VoiceId id, bool loop);
    void SetVoicePaused(VoiceId id, bool paused);
    void SetVoiceGroup(VoiceId id, const AudioMixerGroup* group);
    /// Waiting out its delay, sounding or paused; false once it has ended or been stopped.
    bool IsVoiceActive(VoiceId id) const;
    bool IsVoicePaused(VoiceId id) const;
    /// Seconds into the clip; 0 when the voice is not active.
    double VoiceTime(VoiceId id) const;
    void SetVoiceTime(VoiceId id, double seconds);
    int activeVoiceCount() const;

private:
    static constexpr int kBlock = 256;  ///< frames mixed per step; gain changes ramp over one

    struct Voice {
        VoiceId id = 0;  // 0: free
        bool stopping = false;
        bool paused = false;
        bool loop = false;
        const float* data = nullptr;  // owned by clips_[slot]
        int channels = 1;
        std::int64_t frames = 0;
        double position = 0;  // frames into the clip
        float pitch = 1;
        float gain = 1;
        float gainNow = 1;
        std::int64_t delay = 0;  // output frames still to wait
        int group = 0;
    };
    struct GroupState {
        int parent = -1;
        float dB = 0;
        float authoredDb = 0;
        float gain = 1;
        float gainNow = 1;
    };

    static void DeviceCallback(void* user, std::uint8_t* stream, int bytes);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    int GroupIndex(const AudioMixerGroup* group) const;
    void SetGroupDbLocked(int index, float dB);
    void MixBlock(float* out, int frames);
    void RenderVoice(Voice& v, int frames);
    // Moves voices and gains on as MixBlock would, without making the samples nobody hears.
    void SkipBlock(int frames);
    void SkipVoice(Voice& v, int frames);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    GroupState groupState_[kMaxGroups];
    std::map<std::string, int, std::less<>> parameters_;
    Voice voices_[kMaxVoices];
    // The clips the voices read, released only on the main thread (when a slot is reused or the
    // mixer goes), so the device thread never frees memory.
    std::shared_ptr<const AudioClip> clips_[kMaxVoices];
    std::uint64_t nextSerial_ = 1;
    std::vector<float> groupBuffers_;  // kMaxGroups × kBlock stereo frames
    double advanceCarry_ = 0;
    std::uint32_t device_ = 0;
    bool deviceFailureLogged_ = false;
    bool voicesFullLogged_ = false;
};

}  // namespace engine
