#pragma once

#include <string>

namespace engine {

class AudioMixer;

/// One group of a mixer's tree ("Master", "Master/Effect/Car"): sources routed to it are
/// summed, scaled by its volume and passed to its parent. Owned by its mixer and alive as long
/// as the mixer is; groups are never removed.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer* mixer, int index, std::string path, AudioMixerGroup* parent);

    /// The last part of the path ("Car").
    const std::string& name() const { return name_; }
    /// The full path from the master ("Master/Effect/Car").
    const std::string& path() const { return path_; }
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* mixer() const { return mixer_; }
    /// Position in the mixer's tree order; a parent always comes before its children.
    int index() const { return index_; }

private:
    AudioMixer* mixer_;
    int index_;
    std::string path_;
    std::string name_;
    AudioMixerGroup* parent_;
};

}  // namespace engine
