/*
 * Filters log lines by two on-switches and a minimum level, then hands each one to the installed
 * sink or prints it to stderr. The switches and the level are atomics, so filtering takes no lock.
 * The sink is replaced and called under one mutex, which also keeps printed lines whole.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace engine {
namespace {

std::atomic<bool> g_enabled{true};
std::atomic<int> g_minLevel{static_cast<int>(LogLevel::Debug)};

// Unset, empty and exactly "0" count as off; other text, even "false", turns the log on.
bool EnvForcesOn() {
    const char* v = std::getenv("KORVANE_LOG");
    return v && *v && std::string_view(v) != "0";
}

std::atomic<bool> g_forced{EnvForcesOn()};

// The sink and the once-set are touched from worker threads too (HTTP, SDK stand-ins).
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& SinkRef() {
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::IsEnabled() {
    return g_enabled || g_forced;
}
void Log::ForceOn(bool forced) {
    g_forced = forced;
}
bool Log::IsForcedOn() {
    return g_forced;
}
void Log::SetMinLevel(LogLevel level) {
    g_minLevel = static_cast<int>(level);
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    SinkRef() = std::move(sink);
}

bool Log::Wants(LogLevel level) {
    return IsEnabled() && static_cast<int>(level) >= g_minLevel;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (!Wants(level)) return;
    std::lock_guard lock(SinkMutex());
    // The sink runs with the mutex held, so it must not log or call SetSink itself.
    if (SinkRef()) {
        SinkRef()(level, text);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                 text.data());
}

// The key is used up even while the log is off, since WarningOnce asks here before Emit checks the
// filters.
bool Log::FirstTime(std::string_view key) {
    static std::mutex m;
    static std::set<std::string, std::less<>> seen;
    std::lock_guard lock(m);
    return seen.emplace(key).second;
}

}  // namespace engine
