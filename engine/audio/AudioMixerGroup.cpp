/*
 * Builds a group and derives its short name from the path: "Master/Effect/Car" gives "Car", while
 * "Master" stays whole.
 */
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, int index, std::string path,
                                 AudioMixerGroup* parent)
    : mixer_(mixer), index_(index), path_(std::move(path)), parent_(parent) {
    auto slash = path_.rfind('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace engine
