/*
 * Joins relative names to a content root that is looked up afresh on each call; an empty
 * environment variable counts as unset.
 */
#include "engine/platform/ContentPaths.h"

#include <cstdlib>

namespace engine {

std::string ContentPaths::Root() {
    if (const char* env = std::getenv("KORVANE_CONTENT_DIR"); env && *env) return env;
    return KORVANE_DEFAULT_CONTENT_DIR;
}

std::string ContentPaths::File(const std::string& relative) {
    return Root() + "/" + relative;
}

}  // namespace engine
