#pragma once

namespace game {

/// A lower and an upper limit, set in the scene.
struct FloatRange {
    float min = 0;
    float max = 0;
};

}  // namespace game
