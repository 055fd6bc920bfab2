#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound in memory: float PCM at 44 100 Hz, mono or stereo (interleaved left, right).
/// Immutable once made; sources and the mixer share it through shared_ptr.
class AudioClip {
public:
    static constexpr int kFrequency = 44100;

    /// `samples` interleaved by channel. A channel count other than 1 or 2 gives an empty clip
    /// (logged); a trailing part frame is dropped; samples that are not numbers become 0.
    AudioClip(std::string name, int channels, std::vector<float> samples);
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels,
                                                   std::vector<float> samples);
    /// `frames` of silence that hold no samples (samples() is empty): stands for a clip nobody
    /// hears, playing, looping and ending as it would. Channels as in the constructor.
    static std::shared_ptr<const AudioClip> Silence(std::string name, int channels,
                                                    std::int64_t frames);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kFrequency; }
    /// Sample frames (one value per channel each).
    std::int64_t frames() const { return frames_; }
    /// Holds no samples, though it lasts frames() (Silence).
    bool silent() const { return samples_.empty(); }
    /// Seconds.
    double length() const { return static_cast<double>(frames_) / kFrequency; }
    const std::vector<float>& samples() const { return samples_; }
    /// The largest absolute sample value.
    float Peak() const;

private:
    std::string name_;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
};

}  // namespace engine
