#pragma once

#include <climits>

namespace game {

/// a + b, held at the int limits: counters read from storage may already sit at INT_MAX, and
/// overflowing a signed int is undefined.
inline int SaturatingAdd(int a, int b) {
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    if (b < 0 && a < INT_MIN - b) return INT_MIN;
    return a + b;
}

}  // namespace game
