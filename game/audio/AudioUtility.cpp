#include "game/audio/AudioUtility.h"

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioMaster.h"

namespace game {

void AudioUtility::SetAudioGroup(engine::AudioSource* sfx, AudioGroup group) {
    if (!sfx) return;
    sfx->SetOutputAudioMixerGroup(AudioMaster::Instance()->GetMixerGroup(group));
}

}  // namespace game
