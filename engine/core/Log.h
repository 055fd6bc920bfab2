#pragma once

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The process-wide diagnostic log. The game switches it off at start; setting the environment
/// variable KORVANE_LOG=1 (or passing --log) keeps it on for developers.
class Log {
public:
    /// Turns the whole log on or off. Ignored while the log is forced on.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Keeps the log on whatever SetEnabled is told later (the developer's switch).
    static void ForceOn(bool forced);
    static bool IsForcedOn();
    static void SetMinLevel(LogLevel level);

    /// Replaces where lines go (stderr by default); tests capture lines with it.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);

    static void Write(LogLevel level, std::string_view text);

    template <class... A>
    static void Debug(const A&... a) {
        Emit(LogLevel::Debug, a...);
    }
    template <class... A>
    static void Info(const A&... a) {
        Emit(LogLevel::Info, a...);
    }
    template <class... A>
    static void Warning(const A&... a) {
        Emit(LogLevel::Warning, a...);
    }
    template <class... A>
    static void Error(const A&... a) {
        Emit(LogLevel::Error, a...);
    }

    /// Logs a warning only the first time `key` is seen in this process.
    template <class... A>
    static void WarningOnce(std::string_view key, const A&... a) {
        if (FirstTime(key)) Emit(LogLevel::Warning, a...);
    }

private:
    template <class... A>
    static void Emit(LogLevel level, const A&... a) {
        if (!Wants(level)) return;
        std::ostringstream out;
        (out << ... << a);
        Write(level, out.str());
    }
    static bool Wants(LogLevel level);
    static bool FirstTime(std::string_view key);
};

}  // namespace engine
