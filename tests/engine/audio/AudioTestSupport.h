#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine::test {

/// A mono clip holding one level throughout: its mix level is easy to predict exactly.
inline std::shared_ptr<const AudioClip> ConstantClip(float level, double seconds) {
    auto frames = static_cast<std::size_t>(std::llround(seconds * AudioClip::kFrequency));
    return AudioClip::Create("constant", 1, std::vector<float>(frames, level));
}

inline std::shared_ptr<const AudioClip> SineClip(double hz, float amplitude, double seconds) {
    auto frames = static_cast<std::size_t>(std::llround(seconds * AudioClip::kFrequency));
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / AudioClip::kFrequency));
    return AudioClip::Create("sine", 1, std::move(s));
}

/// `frames` stereo frames of the mixer's output, interleaved.
inline std::vector<float> MixFrames(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, -7.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

inline double Rms(const std::vector<float>& v) {
    if (v.empty()) return 0;
    double sum = 0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

inline float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

/// Frames (of a stereo buffer) whose left sample is not silent.
inline int SoundingFrames(const std::vector<float>& v) {
    int n = 0;
    for (std::size_t i = 0; i < v.size(); i += 2) n += std::abs(v[i]) > 1e-6f;
    return n;
}

inline double ToDb(double gain) {
    return 20.0 * std::log10(gain);
}

}  // namespace engine::test
