/*
 * Picks the data folder, creates it, and moves an unusable database out of the way. The folder
 * comes from a chain of sources in which the first usable one wins, and an empty variable counts
 * the same as an unset one. Failures are logged here and come back as an empty path or false;
 * EnsureDir also refuses the empty path that ResolveDataDir can return.
 */
#include "engine/prefs/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::string DataPaths::ResolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (std::string dir = Env("KORVANE_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules say a relative value is to be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg + "/korvane";
    std::string home = HomeDir();
    if (home.empty()) {
        Log::Error("data dir: no home directory is known; pass --data-dir");
        return {};
    }
    return home + "/.local/share/korvane";
}

bool DataPaths::EnsureDir(const std::string& dir) {
    if (dir.empty()) {
        Log::Error("data dir: no folder given");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is a success too, since create_directories sets no error for
    // it.
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    Log::Error("data dir: cannot create ", dir, ": ",
               ec ? ec.message() : std::string("not a folder"));
    return false;
}

bool DataPaths::MoveDatabaseAside(const std::string& path, std::string& aside) {
    namespace fs = std::filesystem;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::string base = path + ".broken-" + std::to_string(seconds);
    aside = base;
    std::error_code ec;
    // A second move within the same second finds the name taken and gets "-1", the next one "-2".
    // A leftover WAL also rules a name out, because it would end up beside a database it does not
    // belong to.
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("storage: cannot move ", path, " aside: ", ec.message());
        return false;
    }
    // The suffix goes after the new name, so the files still belong together: "prefs.db-wal"
    // follows "prefs.db.broken-100" as "prefs.db.broken-100-wal".
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) {
            Log::Error("storage: cannot move ", companion, " aside: ", ec.message());
            return false;
        }
    }
    return true;
}

}  // namespace engine
