#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

/// A fresh id for sorting draws by mesh and material: stable for an object's life, never reused.
inline std::uint32_t NextSortId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

}  // namespace engine
