/*
 * Sorts colour keys by time and evaluates the colour at a time by linear blending between the two
 * keys around it.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::initializer_list<Key> keys) : keys_(keys) {
    // Stable, so two keys at one time keep their given order and form a sharp step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

Gradient Gradient::Linear(const glm::vec4& from, const glm::vec4& to) {
    return Gradient{{0.0f, from}, {1.0f, to}};
}

glm::vec4 Gradient::Evaluate(float t) const {
    if (keys_.empty()) return glm::vec4(1);
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (t > b.time) continue;
        const Key& a = keys_[i - 1];
        float span = b.time - a.time;
        // Keys at 0.2 and 0.6 give 0.25 for t = 0.3.
        float f = span > 0 ? (t - a.time) / span : 1.0f;
        return a.color + (b.color - a.color) * f;
    }
    return keys_.back().color;
}

}  // namespace engine
