#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

/// The options of the korvane executable (see the README for what each does).
struct CommandLine {
    std::string dataDir;  ///< empty: the default data directory
    bool headless = false;
    std::optional<long long> frames;  ///< stop after this many frames
    std::optional<double> seconds;    ///< stop after this much game time (seconds)
    std::optional<std::string> printPref;
    std::optional<std::string> setPrefKey;
    std::string setPrefValue;
    std::string scene = "home";             ///< the scene to start in, by name
    std::optional<std::string> screenshot;  ///< PNG of the last frame, written before quitting
    std::optional<std::string> script;      ///< a script of timed actions to play
    bool log = false;
    bool help = false;
};

/// Parses the arguments after the program name. On a malformed command line returns nullopt
/// and sets `error` to a message for the user.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

/// The usage text printed by --help and after a malformed command line.
const char* UsageText();

}  // namespace app
