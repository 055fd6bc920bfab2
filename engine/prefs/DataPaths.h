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
    /// Renames a database file that cannot be used, with its journal companions, to
    /// `<path>.broken-<unix seconds>[-n]` (a stale WAL left beside a fresh database would be
    /// replayed into it, so it moves too), so a fresh one can start and nothing is deleted.
    /// `aside` receives the new name; false (logged) when a rename fails.
    static bool MoveDatabaseAside(const std::string& path, std::string& aside);
};

}  // namespace engine
