#pragma once

#include <string>
#include <vector>

#include "game/audio/AudioGroup.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace game {

/// The game's volume settings: for each AudioGroup a linear volume and an on/off switch,
/// written into the mixer as decibels on the group's exposed parameter. One instance for the
/// whole process, made on the first Instance(); it outlives every scene. Main thread only.
class AudioMaster {
public:
    /// One group's state and the mixer parameter it drives.
    class AudioVolume {
    public:
        AudioVolume() = default;
        AudioVolume(std::string name, engine::AudioMixerGroup* group, engine::AudioMixer* mixer);

        /// The mixer's exposed parameter carrying this group's volume ("MusicVolume").
        std::string name;
        /// Linear; 1 is full volume. Stored as given, even outside 0..1.
        float volume = 1;
        bool enabled = true;
        engine::AudioMixerGroup* audioMixerGroup = nullptr;
        engine::AudioMixer* audioMixer = nullptr;

        float Volume() const { return volume; }
        /// Stores the volume, then applies it.
        void SetVolume(float value);
        bool Enabled() const { return enabled; }
        /// Stores the flag, then applies it.
        void SetEnabled(bool flag);
        /// Writes the group's level in dB into the mixer.
        void UpdateEffect();

        /// The mixer level for a volume, dB: linear in dB from -80 (0 or less, or switched
        /// off) to 0 (1 or more).
        static float ToDecibels(float volume, bool enabled);
    };

    /// Name of the built-in settings resource the instance is made from.
    static constexpr const char* kResourceName = "AudioMasterInstance";

    /// The mixer the settings drive (the game's mixer); not owned.
    engine::AudioMixer* audioMixer = nullptr;
    /// Indexed by AudioGroup; filled by Initialize.
    std::vector<AudioVolume> audioGroupVolumes;

    /// The process's instance; null until the first Instance().
    static inline AudioMaster* instance = nullptr;
    static inline bool isInstanceReady = false;

    /// The instance, made and initialised on the first call.
    static AudioMaster* Instance();
    /// Makes the six entries at full volume, switched on. Does not write the mixer: it keeps
    /// its own levels until a group is first set.
    void Initialize();

    /// Null for a value outside AudioGroup.
    engine::AudioMixerGroup* GetMixerGroup(AudioGroup group) const;
    void SetVolume(AudioGroup group, float value);
    void SetEnabled(AudioGroup group, bool flag);
    /// The stored volume, also while switched off; 0 for a value outside AudioGroup.
    float GetVolume(AudioGroup group) const;
    bool IsEnabled(AudioGroup group) const;

    /// Forgets the instance and returns the mixer's group levels to 0 dB, as a new process
    /// would find them.
    static void ResetForTests();

private:
    const AudioVolume* Entry(AudioGroup group) const;
    AudioVolume* Entry(AudioGroup group);
};

}  // namespace game
