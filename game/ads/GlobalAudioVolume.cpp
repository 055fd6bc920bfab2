#include "game/ads/GlobalAudioVolume.h"

#include "engine/audio/AudioMixer.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioMaster.h"

namespace game {
void GlobalAudioVolume::Set(float volume) {
    AudioMaster* master = AudioMaster::Instance();
    engine::AudioMixer* mixer =
        master->audioMixer ? master->audioMixer : &engine::AudioMixer::Instance();
    if (volume <= 0) {
        mixer->SetGroupVolume(mixer->master(), engine::AudioMixer::kSilenceDb);
        return;
    }
    // The engine has no listener volume above the mixer, so the master group carries this
    // switch; giving it back means writing the player's own master level again.
    const auto index = static_cast<std::size_t>(AudioGroup::Master);
    if (index < master->audioGroupVolumes.size())
        master->audioGroupVolumes[index].UpdateEffect();
    else
        mixer->SetGroupVolume(mixer->master(), 0);
}

float GlobalAudioVolume::Get() {
    AudioMaster* master = AudioMaster::Instance();
    engine::AudioMixer* mixer =
        master->audioMixer ? master->audioMixer : &engine::AudioMixer::Instance();
    return mixer->GroupVolume(mixer->master()) <= engine::AudioMixer::kSilenceDb ? 0.0f : 1.0f;
}

}  // namespace game
