#pragma once

#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Colours (RGBA) at times 0..1, blended linearly between keys and held beyond the ends.
class Gradient {
public:
    struct Key {
        float time = 0;
        glm::vec4 color{1};
    };

    /// White throughout.
    Gradient() = default;
    /// Keys in any order; they are sorted by time.
    Gradient(std::initializer_list<Key> keys);
    static Gradient Linear(const glm::vec4& from, const glm::vec4& to);

    glm::vec4 Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace engine
