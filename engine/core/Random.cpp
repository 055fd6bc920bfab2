#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint32_t SplitMix32(std::uint32_t& z) {
    z += 0x9E3779B9u;
    std::uint32_t r = z;
    r = (r ^ (r >> 16)) * 0x85EBCA6Bu;
    r = (r ^ (r >> 13)) * 0xC2B2AE35u;
    return r ^ (r >> 16);
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    std::uint32_t z = seed;
    for (auto& s : s_) s = SplitMix32(z);
    // The all-zero state must be avoided: shifts, xors and rotations would keep it zero forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // The top 24 bits fit a float exactly, and dividing by the largest 24-bit value makes 1.0
    // reachable.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span can exceed int: from -2000000000 to 2000000000 it is
    // 4000000000.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = glm::length(p);
        // Redraws points too close to the centre, where dividing by the length would be unstable.
        if (len > 1e-4f) return p / len;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Random& Random::Instance() {
    static Random r;
    return r;
}

}  // namespace engine
