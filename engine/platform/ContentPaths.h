#pragma once

#include <string>

namespace engine {

/// Where the game's data files (content/: levels, cars, settings) are read from:
/// $KORVANE_CONTENT_DIR when set, else the content folder of the source tree it was built from.
class ContentPaths {
public:
    static std::string Root();
    /// `relative` under the root, e.g. "config/window.json".
    static std::string File(const std::string& relative);
};

}  // namespace engine
