#include "app/ScriptPlayer.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/FileRead.h"

namespace app {
namespace {

// Dropping '\r' lets scripts with Windows line ends parse the same way. Blank text must return
// early, as there is no first character to cut from.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The finite test matters because from_chars accepts "inf" and "nan", and NaN would slip
    // through the range comparisons of the callers.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Both edges, 0 and 1, are valid. The output is written only when both coordinates pass.
bool ToPoint(const std::string& x, const std::string& y, glm::vec2& out) {
    double a, b;
    if (!ToDouble(x, a) || !ToDouble(y, b) || a < 0 || a > 1 || b < 0 || b > 1) return false;
    out = {static_cast<float>(a), static_cast<float>(b)};
    return true;
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

/// The rest of the line after the first `skip` words, for paths and file names.
std::string Rest(const std::string& s, int skip) {
    // Each round skips blanks, then a word. For "1.5 click Menu/Play Button" with skip 2 the
    // result is "Menu/Play Button", inner space kept. If the text ends with the last skipped word,
    // the result is empty, which Parse reports as a missing argument.
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = s.find_first_not_of(" \t", pos);
        pos = s.find_first_of(" \t", pos);
        if (pos == std::string::npos) return {};
    }
    return Trim(s.substr(pos));
}

}  // namespace

std::optional<ScriptPlayer> ScriptPlayer::Parse(const std::string& text, std::string& error) {
    ScriptPlayer player;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double lastTime = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = raw;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = Trim(line);
        if (line.empty()) continue;
        auto words = Words(line);
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + Trim(raw);
            return std::nullopt;
        };
        ScriptLine s;
        s.lineNumber = number;
        s.text = Trim(raw);
        if (words.size() < 2) return bad("expected SECONDS ACTION");
        if (!ToDouble(words[0], s.time) || s.time < 0) return bad("not a time in seconds");
        if (s.time < lastTime) return bad("lines must be in time order");
        lastTime = s.time;
        const std::string& action = words[1];
        if (action == "click") {
            s.action = ScriptLine::Action::Click;
            s.argument = Rest(line, 2);
            if (s.argument.empty()) return bad("click needs a PATH");
        } else if (action == "wait") {
            s.action = ScriptLine::Action::Wait;
            s.argument = Rest(line, 3);
            if (words.size() < 4 || !ToDouble(words[2], s.duration) || s.duration < 0 ||
                s.argument.empty())
                return bad("wait needs SECONDS and a PATH");
        } else if (action == "tap") {
            s.action = ScriptLine::Action::Tap;
            if (words.size() != 4 || !ToPoint(words[2], words[3], s.from))
                return bad("tap needs X Y between 0 and 1");
        } else if (action == "drag") {
            s.action = ScriptLine::Action::Drag;
            if (words.size() != 7 || !ToPoint(words[2], words[3], s.from) ||
                !ToPoint(words[4], words[5], s.to) || !ToDouble(words[6], s.duration) ||
                s.duration < 0)
                return bad("drag needs X1 Y1 X2 Y2 between 0 and 1 and SECONDS");
        } else if (action == "key") {
            s.action = ScriptLine::Action::Key;
            if (words.size() != 4 || (words[3] != "down" && words[3] != "up"))
                return bad("key needs NAME down|up");
            s.argument = words[2];
            s.down = words[3] == "down";
        } else if (action == "screenshot" || action == "dump-ui") {
            s.action = action == "screenshot" ? ScriptLine::Action::Screenshot
                                              : ScriptLine::Action::DumpUi;
            s.argument = Rest(line, 2);
            if (s.argument.empty()) return bad(action + " needs a FILE");
        } else if (action == "quit") {
            s.action = ScriptLine::Action::Quit;
            if (words.size() != 2) return bad("quit takes nothing");
        } else {
            return bad("unknown action '" + action + "'");
        }
        player.lines_.push_back(std::move(s));
    }
    return player;
}

std::optional<ScriptPlayer> ScriptPlayer::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kScript, text, error)) {
        error = "the script " + path + " " + error;
        return std::nullopt;
    }
    return Parse(text, error);
}

void ScriptPlayer::Fail(const ScriptLine& line, const std::string& why) {
    error_ = "script line " + std::to_string(line.lineNumber) + ": " + why + ": " + line.text;
}

bool ScriptPlayer::Run(const ScriptLine& line, double now, ScriptHost& host) {
    std::string why;
    switch (line.action) {
        case ScriptLine::Action::Click:
            if (!host.Click(line.argument, why)) return Fail(line, why), false;
            return true;
        case ScriptLine::Action::Wait:
            return true;  // done in Waited
        case ScriptLine::Action::Tap:
            host.PointerDown(line.from);
            // Released in a later update, so the game sees the press in one frame and the
            // release in another, as from a finger.
            gestures_.push_back({line.from, line.from, now, 0, false});
            return true;
        case ScriptLine::Action::Drag:
            host.PointerDown(line.from);
            gestures_.push_back({line.from, line.to, now, line.duration, false});
            return true;
        case ScriptLine::Action::Key:
            if (!host.Key(line.argument, line.down))
                return Fail(line, "unknown key '" + line.argument + "'"), false;
            return true;
        case ScriptLine::Action::Screenshot:
            if (!host.Screenshot(line.argument, why)) return Fail(line, why), false;
            return true;
        case ScriptLine::Action::DumpUi:
            if (!host.DumpUi(line.argument, why)) return Fail(line, why), false;
            return true;
        case ScriptLine::Action::Quit:
            host.Quit();
            return true;
    }
    return true;
}

bool ScriptPlayer::Waited(const ScriptLine& line, double realSeconds, ScriptHost& host) {
    if (waitStarted_ < 0) waitStarted_ = realSeconds;
    std::string why;
    if (host.CanClick(line.argument, why)) {
        held_ += realSeconds - waitStarted_;
        waitStarted_ = -1;
        return true;
    }
    if (realSeconds - waitStarted_ > line.duration) {
        std::ostringstream held;
        held << "still not clickable after " << line.duration << " s: " << why;
        Fail(line, held.str());
    }
    return false;
}

bool ScriptPlayer::Update(double realSecondsSinceStart, ScriptHost& host) {
    if (failed()) return false;
    // Script time: real time less what the waits held.
    const double realSeconds = realSecondsSinceStart - held_;
    // Gestures begun in an earlier update move or end first.
    for (Gesture& g : gestures_) {
        if (g.released || g.start >= realSeconds) continue;
        double t = g.duration > 0 ? (realSeconds - g.start) / g.duration : 1.0;
        if (t >= 1.0) {
            host.PointerMove(g.to);
            host.PointerUp(g.to);
            g.released = true;
        } else {
            host.PointerMove(g.from + (g.to - g.from) * static_cast<float>(t));
        }
    }
    std::erase_if(gestures_, [](const Gesture& g) { return g.released; });
    double now = realSeconds;
    while (next_ < lines_.size() && lines_[next_].time <= now + 1e-9) {
        const ScriptLine& line = lines_[next_];
        if (line.action == ScriptLine::Action::Wait) {
            if (!Waited(line, realSecondsSinceStart, host)) return !failed();
            ++next_;
            // The lines after the wait count from where it ended.
            now = realSecondsSinceStart - held_;
            continue;
        }
        if (!Run(lines_[next_++], now, host)) return false;
    }
    return true;
}

bool ScriptPlayer::finished() const {
    // Running the last line isn't enough: its tap or drag may still be waiting for the release.
    return next_ >= lines_.size() && gestures_.empty();
}

}  // namespace app
