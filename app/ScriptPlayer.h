#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace app {

/// What a script can do to the running game; the app binds it to the UI, input and renderer.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// Press and release the UI element at `path`; false with `error` set when it is missing,
    /// inactive or not interactable.
    virtual bool Click(const std::string& path, std::string& error) = 0;
    /// Whether Click would press the element at `path` now; `error` says why not. A host that
    /// cannot tell lets every wait pass at once.
    virtual bool CanClick(const std::string& /*path*/, std::string& /*error*/) { return true; }
    /// Finger 0 at a point in normalised screen coordinates: (0, 0) top-left, (1, 1)
    /// bottom-right, as a person reads a screenshot.
    virtual void PointerDown(glm::vec2 point) = 0;
    virtual void PointerMove(glm::vec2 point) = 0;
    virtual void PointerUp(glm::vec2 point) = 0;
    /// A key by its script name ("space", "a", "escape"…); false when the name is unknown.
    virtual bool Key(const std::string& name, bool down) = 0;
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
    virtual bool DumpUi(const std::string& file, std::string& error) = 0;
    virtual void Quit() = 0;
};

/// One line of a script: at `time` seconds of real time since start, do `action`.
struct ScriptLine {
    enum class Action { Click, Wait, Tap, Drag, Key, Screenshot, DumpUi, Quit };
    int lineNumber = 0;
    std::string text;  ///< the line as written, for error messages
    double time = 0;
    Action action = Action::Quit;
    std::string argument;      ///< path, file or key name
    glm::vec2 from{0}, to{0};  ///< tap point, or drag start and end
    double duration = 0;       ///< drag seconds, or the most a wait holds
    bool down = false;         ///< key down or up
};

/// Plays a script of timed actions (lines "SECONDS ACTION ARGS…", `#` starts a comment):
/// click PATH, wait SECONDS PATH, tap X Y, drag X1 Y1 X2 Y2 SECONDS, key NAME down|up,
/// screenshot FILE, dump-ui FILE, quit. A wait holds the script's clock until PATH could be
/// clicked, so the lines after it keep their distance to it. A failing line stops the run with
/// its text in `error()`.
class ScriptPlayer {
public:
    /// Parses a whole script; nullopt with `error` naming the line when it is malformed.
    static std::optional<ScriptPlayer> Parse(const std::string& text, std::string& error);
    static std::optional<ScriptPlayer> Load(const std::string& path, std::string& error);

    /// Runs every line due by `realSeconds` and moves drags along. Returns false once a line
    /// has failed.
    bool Update(double realSeconds, ScriptHost& host);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    /// All lines have run and no drag or tap is in progress.
    bool finished() const;
    const std::vector<ScriptLine>& lines() const { return lines_; }

private:
    struct Gesture {
        glm::vec2 from, to;
        double start, duration;
        bool released;
    };
    bool Run(const ScriptLine& line, double now, ScriptHost& host);
    // True once the wait line is satisfied; false while it holds or after it failed.
    bool Waited(const ScriptLine& line, double realSeconds, ScriptHost& host);
    void Fail(const ScriptLine& line, const std::string& why);

    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    std::vector<Gesture> gestures_;
    double held_ = 0;          // real seconds the script's clock stood still in waits
    double waitStarted_ = -1;  // real time the current wait began; -1 when none
    std::string error_;
};

}  // namespace app
