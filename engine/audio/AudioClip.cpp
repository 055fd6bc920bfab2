#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)) {
    if (channels != 1 && channels != 2) {
        Log::Warning("AudioClip ", name_, ": ", channels, " channels; only mono and stereo play");
        // Leaving here keeps one channel and zero frames, and keeps a count of 0 away from the
        // modulo and division below.
        return;
    }
    channels_ = channels;
    // Seven stereo samples become six, 7 - 7 % 2, giving three frames.
    samples.resize(samples.size() - samples.size() % channels);
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0;
    samples_ = std::move(samples);
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels,
                                                   std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Silence(std::string name, int channels,
                                                    std::int64_t frames) {
    auto clip = std::make_shared<AudioClip>(std::move(name), channels, std::vector<float>{});
    if (clip->channels_ == channels) clip->frames_ = std::max<std::int64_t>(frames, 0);
    return clip;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace engine
