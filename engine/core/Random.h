#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// A small, fast, seedable generator (xoshiro128**) that gives the same sequence on every
/// platform and compiler, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint32_t seed = 0x9E3779B9u) { InitState(seed); }
    void InitState(std::uint32_t seed);

    std::uint32_t NextUInt();
    /// Uniform in [0, 1].
    float value();
    /// Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    /// Uniform float in [min, max].
    float Range(float min, float max);
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();
    glm::vec2 insideUnitCircle();

    /// The process-wide generator that game code uses by default.
    static Random& Instance();

private:
    std::uint32_t s_[4];
};

}  // namespace engine
