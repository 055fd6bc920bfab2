#pragma once

#include <string>

namespace engine {

/// Where the game keeps its data (preferences, the local services' databases).
class DataPaths {
public:
    /// `fromCommandLine` when not empty, else $KORVANE_DATA_DIR, else $XDG_DATA_HOME/korvane
    /// (an absolute one only), else $HOME/.local/share/korvane (the account's home when $HOME
    /// is unset). Empty when no home is known at all.
    static std::string ResolveDataDir(const std::string& fromCommandLine);
    /// Creates the folder and its parents when missing; false (logged) when it cannot.
    static bool EnsureDir(const std::string& dir);
    static std::string PrefsFile(const std::string& dataDir) { return dataDir + "/prefs.db"; }
};

}  // namespace engine
