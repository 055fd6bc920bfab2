#pragma once

#include <cstdio>
#include <cstdlib>

/// KORVANE_ASSERT(condition): an invariant of our own code, such as a component the same
/// builder added or an index the caller computed. Debug and sanitizer builds stop at a broken
/// one with its place; release builds neither check nor evaluate it. Never for data from
/// outside (files, preferences, the network): that is checked and falls back to defaults.
#if KORVANE_ASSERTS
#define KORVANE_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define KORVANE_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif

namespace engine {

[[noreturn]] inline void AssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "korvane: %s:%d: broken invariant: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
