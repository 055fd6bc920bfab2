#include "game/audio/AudioMaster.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"

namespace game {
namespace {

// Ties a group to its path in the mixer tree and to the parameter that carries its volume.
// LoadResource, Initialize and ResetForTests share the table of these, so a new group needs its
// row there and a matching kAudioGroupCount.
struct GroupSetting {
    AudioGroup group;
    const char* path;
    const char* parameter;
};

// In the order Initialize makes them.
constexpr GroupSetting kGroups[kAudioGroupCount] = {
    {AudioGroup::Master, "Master", "MasterVolume"},
    {AudioGroup::Effect, "Master/Effect", "EffectVolume"},
    {AudioGroup::Car, "Master/Effect/Car", "CarVolume"},
    {AudioGroup::Environment, "Master/Effect/Environment", "EnvironmentVolume"},
    {AudioGroup::UI, "Master/UI", "UIVolume"},
    {AudioGroup::Music, "Master/Music", "MusicVolume"},
};

// Holds the owning pointer as a function-local static, made on first use; AudioMaster::instance is
// only a plain view of it.
std::unique_ptr<AudioMaster>& Owned() {
    static std::unique_ptr<AudioMaster> owned;
    return owned;
}

// The settings resource: the game's mixer with its group tree and the six exposed volumes.
std::unique_ptr<AudioMaster> LoadResource() {
    auto master = std::make_unique<AudioMaster>();
    engine::AudioMixer& mixer = engine::AudioMixer::Instance();
    for (const GroupSetting& g : kGroups) {
        if (!mixer.CreateGroup(g.path) || !mixer.ExposeParameter(g.path, g.parameter))
            engine::Log::Error(AudioMaster::kResourceName, ": cannot set up mixer group ", g.path);
    }
    master->audioMixer = &mixer;
    return master;
}

}  // namespace

// ---------------------------------------------------------------- AudioVolume

AudioMaster::AudioVolume::AudioVolume(std::string name, engine::AudioMixerGroup* group,
                                      engine::AudioMixer* mixer)
    : name(std::move(name)), audioMixerGroup(group), audioMixer(mixer) {}

void AudioMaster::AudioVolume::SetVolume(float value) {
    volume = value;
    UpdateEffect();
}

void AudioMaster::AudioVolume::SetEnabled(bool flag) {
    // The volume is left untouched, so switching the group on again brings back the level it had.
    enabled = flag;
    UpdateEffect();
}

float AudioMaster::AudioVolume::ToDecibels(float volume, bool enabled) {
    float e = enabled ? volume : 0.0f;
    // A volume that is not a number (a damaged preference) is heard as silence, not as noise.
    if (std::isnan(e) || e < 0) return -80.0f;
    // Linear in decibels, not in amplitude: 0.5 gives 80 * 0.5 - 80 = -40 dB, and 2 is capped at
    // 1, giving 0 dB. A NaN would pass through std::min unchanged, hence the test above.
    return 80.0f * std::min(e, 1.0f) - 80.0f;
}

void AudioMaster::AudioVolume::UpdateEffect() {
    // The null test covers default-constructed entries, which have no mixer.
    if (!audioMixer || !audioMixer->SetFloat(name, ToDecibels(volume, enabled)))
        engine::Log::WarningOnce("AudioMaster.parameter." + name, "AudioMaster: the mixer has no ",
                                 "parameter ", name);
}

// ---------------------------------------------------------------- AudioMaster

AudioMaster* AudioMaster::Instance() {
    if (!isInstanceReady) {
        Owned() = LoadResource();
        instance = Owned().get();
        instance->Initialize();
        isInstanceReady = true;
    }
    return instance;
}

void AudioMaster::Initialize() {
    audioGroupVolumes.assign(kAudioGroupCount, AudioVolume());
    for (const GroupSetting& g : kGroups) {
        engine::AudioMixerGroup* group = nullptr;
        if (audioMixer) {
            auto found = audioMixer->FindMatchingGroups(g.path);
            if (!found.empty()) group = found.front();
        }
        // Placed by enum value because the table is in another order: Music is the last row but
        // goes to index 1. A group that was not found stays null here, yet its volume still works,
        // since that goes by parameter name.
        audioGroupVolumes[static_cast<int>(g.group)] = AudioVolume(g.parameter, group, audioMixer);
    }
}

const AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) const {
    int i = static_cast<int>(group);
    // The enum is passed around as an int, so a cast can bring in a value outside the list; it is
    // caught here before indexing.
    if (i >= 0 && i < static_cast<int>(audioGroupVolumes.size())) return &audioGroupVolumes[i];
    engine::Log::WarningOnce("AudioMaster.group", "AudioMaster: no audio group ", i);
    return nullptr;
}

AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) {
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting the const away is valid because this object is not const.
    return const_cast<AudioVolume*>(std::as_const(*this).Entry(group));
}

engine::AudioMixerGroup* AudioMaster::GetMixerGroup(AudioGroup group) const {
    const AudioVolume* v = Entry(group);
    return v ? v->audioMixerGroup : nullptr;
}

void AudioMaster::SetVolume(AudioGroup group, float value) {
    if (AudioVolume* v = Entry(group)) v->SetVolume(value);
}

void AudioMaster::SetEnabled(AudioGroup group, bool flag) {
    if (AudioVolume* v = Entry(group)) v->SetEnabled(flag);
}

float AudioMaster::GetVolume(AudioGroup group) const {
    const AudioVolume* v = Entry(group);
    return v ? v->volume : 0.0f;
}

bool AudioMaster::IsEnabled(AudioGroup group) const {
    const AudioVolume* v = Entry(group);
    return v && v->enabled;
}

void AudioMaster::ResetForTests() {
    // The parameters are cleared first, while the instance still gives access to the mixer; the
    // next statement destroys it.
    if (instance && instance->audioMixer)
        for (const GroupSetting& g : kGroups) instance->audioMixer->ClearFloat(g.parameter);
    Owned().reset();
    instance = nullptr;
    isInstanceReady = false;
}

}  // namespace game
