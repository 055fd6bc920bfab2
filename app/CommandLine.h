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
    std::optional<std::string> settings;    ///< a JSON object over content/config/services.json
    bool events = false;                    ///< list the recorded analytics events and exit
    std::optional<std::string> eventsName;  ///< with events: only those of this name
    /// With scene "level": the mode ("track" or "fallbreak") and the 1-based level.
    std::optional<std::string> mode;
    std::optional<int> level;
    /// With scene "level": start as a retry after this checkpoint (0-based).
    std::optional<int> checkpoint;
    /// With scene "level": the autopilot drives; the run ends with the level, printing
    /// "autoplay: MODE LEVEL win|lose SECONDS", exit status 0 on a win and 1 on a loss.
    bool autoplay = false;
    /// With autoplay: the level tests' keyboard driver drives instead, pressing the arrow keys
    /// from what it sees of the road.
    bool autoplayKeys = false;
    /// A developer tool: the garage and the levels get the picture tool, writing its PNGs
    /// under this folder (Space: car pictures, A: a level picture).
    std::optional<std::string> captureDir;
    /// Print "first-frame" on its own line as soon as the first frame is shown (start-up
    /// timing for benchmarks and people).
    bool reportFirstFrame = false;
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
