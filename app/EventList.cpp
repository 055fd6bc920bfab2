/*
 * Prints the recorded analytics events as one line of text each. PrintEvents finds the database in
 * the data directory, reads the matching events and passes them through FormatEvent; messages go
 * to stderr, so the output stream carries event lines only.
 */
#include "app/EventList.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/WallClock.h"
#include "services/storage/ServiceDatabase.h"

namespace app {
namespace {

std::string Quoted(const std::string& text) {
    // Starting from false for empty text makes an empty value print as a visible pair of quotes.
    bool plain = !text.empty();
    for (unsigned char c : text)
        if (c <= ' ' || c == '"' || c == '=' || c == 0x7f) plain = false;
    if (plain) return text;
    // With the replace handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TimeText(std::int64_t ms) {
    auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    engine::CalendarTime c = engine::WallClock::ToUtc(t);
    long long millis = ms % 1000;
    // The remainder takes the sign of ms, so a time before 1970 needs lifting: -250 becomes 750.
    if (millis < 0) millis += 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, millis);
    return text;
}

}  // namespace

std::string FormatEvent(const services::RecordedEvent& event) {
    std::string line = TimeText(event.timeMs);
    line += " session=" + Quoted(event.session);
    line += " user=" + (event.userId.empty() ? std::string("-") : Quoted(event.userId));
    line += " " + Quoted(event.name);
    for (const services::Parameter& p : event.parameters)
        line += " " + Quoted(p.name()) + "=" + Quoted(p.ToString());
    return line;
}

int PrintEvents(const std::string& dataDir, const std::optional<std::string>& name,
                std::FILE* out) {
    std::string path = services::ServiceDatabase::FileIn(dataDir);
    std::error_code ec;
    // The error_code overload doesn't throw; a path that can't be examined counts as having no
    // events.
    if (!std::filesystem::exists(path, ec)) {
        std::fprintf(stderr, "korvane: no events recorded in %s\n", dataDir.c_str());
        return 0;
    }
    auto db = services::ServiceDatabase::Open(path);
    if (!db) {
        std::fprintf(stderr, "korvane: cannot read the events in %s\n", path.c_str());
        return 1;
    }
    for (const services::RecordedEvent& e : db->ReadEvents(name))
        std::fprintf(out, "%s\n", FormatEvent(e).c_str());
    return 0;
}

}  // namespace app
