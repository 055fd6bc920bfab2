#pragma once

#include "game/audio/AudioGroup.h"

namespace engine {
class AudioSource;
}

namespace game {

class AudioUtility {
public:
    /// Routes `sfx` to the mixer group of `group`; a null source is ignored.
    static void SetAudioGroup(engine::AudioSource* sfx, AudioGroup group);
};

}  // namespace game
