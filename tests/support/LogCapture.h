#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

/// Collects the log's lines while it lives.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        Log::SetEnabled(true);
        Log::SetSink([this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// Lines at `level` or above.
    int Count(LogLevel level) const {
        int n = 0;
        for (const Line& l : lines_) n += l.level >= level;
        return n;
    }
    int CountContaining(std::string_view text) const {
        int n = 0;
        for (const Line& l : lines_) n += l.text.find(text) != std::string::npos;
        return n;
    }

private:
    std::vector<Line> lines_;
};

}  // namespace engine::test
