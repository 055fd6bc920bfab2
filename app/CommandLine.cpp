#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Succeeds only when the whole text is one number: from_chars stops at the first character it
// can't use, so "12x" leaves ptr short of end and fails. Empty text, a leading space or plus sign,
// and a value too large for T fail too. The result doesn't depend on the locale.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* UsageText() {
    return "usage: korvane [options]\n"
           "  --data-dir DIR        where the preferences live (default: $XDG_DATA_HOME/korvane)\n"
           "  --headless            no window, no sound; fixed 1/60 s frames as fast as possible\n"
           "  --frames N            quit after N frames, as a player would (the profile is saved)\n"
           "  --seconds S           quit after S seconds of game time\n"
           "  --scene NAME          start in a named scene: home (default), level, gallery,\n"
           "                        testdrive\n"
           "  --mode track|fallbreak, --level N\n"
           "                        with --scene level: which level (1-based)\n"
           "  --checkpoint K        with --scene level: start as a retry after checkpoint K\n"
           "                        (0-based)\n"
           "  --autoplay            with --scene level: the autopilot drives the level; prints\n"
           "                        'autoplay: MODE LEVEL win|lose SECONDS' and exits 0 on a win,\n"
           "                        1 on a loss\n"
           "  --autoplay-keys       as --autoplay, with the tests' keyboard driver, which sees "
           "only\n"
           "                        the road in view and presses the arrow keys\n"
           "  --screenshot FILE     write the last frame as a PNG before quitting\n"
           "  --script FILE         play a script of timed actions (see the README)\n"
           "  --settings FILE       a JSON object over content/config/services.json\n"
           "  --print-pref KEY      print the stored preference KEY and exit\n"
           "  --set-pref KEY VALUE  store VALUE as the string preference KEY and exit\n"
           "  --events [NAME]       list the recorded analytics events (only NAME) and exit\n"
           "  --capture-dir DIR     developer tool: Space in the garage writes the car pictures,\n"
           "                        A in a level writes its picture, under DIR\n"
           "  --report-first-frame  print 'first-frame' once the first frame is shown\n"
           "  --log                 keep the diagnostic log on\n"
           "  --help                this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    auto need = [&](std::size_t& i, int count) {
        if (i + count < args.size()) return true;
        error = args[i] + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir") {
            if (!need(i, 1)) return std::nullopt;
            cl.dataDir = args[++i];
            if (cl.dataDir.empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--report-first-frame") {
            cl.reportFirstFrame = true;
        } else if (a == "--frames") {
            if (!need(i, 1)) return std::nullopt;
            long long n = 0;
            if (!ParseNumber(args[++i], n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + args[i] + "'";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--seconds") {
            if (!need(i, 1)) return std::nullopt;
            double s = 0;
            if (!ParseNumber(args[++i], s) || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number of seconds, not '" + args[i] + "'";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--print-pref") {
            if (!need(i, 1)) return std::nullopt;
            cl.printPref = args[++i];
        } else if (a == "--set-pref") {
            if (!need(i, 2)) return std::nullopt;
            cl.setPrefKey = args[++i];
            cl.setPrefValue = args[++i];
        } else if (a == "--scene") {
            if (!need(i, 1)) return std::nullopt;
            cl.scene = args[++i];
        } else if (a == "--screenshot") {
            if (!need(i, 1)) return std::nullopt;
            cl.screenshot = args[++i];
        } else if (a == "--script") {
            if (!need(i, 1)) return std::nullopt;
            cl.script = args[++i];
        } else if (a == "--settings") {
            if (!need(i, 1)) return std::nullopt;
            cl.settings = args[++i];
            if (cl.settings->empty()) {
                error = "--settings needs a file";
                return std::nullopt;
            }
        } else if (a == "--events") {
            cl.events = true;
            // The name is optional: a following option is not one.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                cl.eventsName = args[++i];
                if (cl.eventsName->empty()) {
                    error = "--events needs an event name or nothing";
                    return std::nullopt;
                }
            }
        } else if (a == "--mode") {
            if (!need(i, 1)) return std::nullopt;
            cl.mode = args[++i];
            if (*cl.mode != "track" && *cl.mode != "fallbreak") {
                error = "--mode needs track or fallbreak, not '" + *cl.mode + "'";
                return std::nullopt;
            }
        } else if (a == "--level") {
            if (!need(i, 1)) return std::nullopt;
            int n = 0;
            if (!ParseNumber(args[++i], n) || n < 1 || n > 999) {
                error = "--level needs a level number from 1, not '" + args[i] + "'";
                return std::nullopt;
            }
            cl.level = n;
        } else if (a == "--checkpoint") {
            if (!need(i, 1)) return std::nullopt;
            int k = 0;
            if (!ParseNumber(args[++i], k) || k < 0 || k > 999) {
                error = "--checkpoint needs a checkpoint number from 0, not '" + args[i] + "'";
                return std::nullopt;
            }
            cl.checkpoint = k;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--autoplay-keys") {
            cl.autoplay = true;
            cl.autoplayKeys = true;
        } else if (a == "--capture-dir") {
            if (!need(i, 1)) return std::nullopt;
            cl.captureDir = args[++i];
            if (cl.captureDir->empty()) {
                error = "--capture-dir needs a directory";
                return std::nullopt;
            }
        } else if (a == "--log") {
            cl.log = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (cl.printPref && cl.setPrefKey) {
        error = "--print-pref and --set-pref cannot be combined";
        return std::nullopt;
    }
    if ((cl.mode || cl.level || cl.checkpoint || cl.autoplay) && cl.scene != "level") {
        error = "--mode, --level, --checkpoint and --autoplay(-keys) need --scene level";
        return std::nullopt;
    }
    if (cl.events && (cl.printPref || cl.setPrefKey)) {
        error = "--events cannot be combined with --print-pref or --set-pref";
        return std::nullopt;
    }
    return cl;
}

}  // namespace app
