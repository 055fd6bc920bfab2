/*
 * Converts between moments and calendar fields, and lets both the current moment and the local
 * offset be pinned. The two pins share one mutex, so one thread can set them while others read.
 * ToUtc and ToLocal go through the C library's broken-down time, which FromTm shifts to ordinary
 * years, months and days of the year; FromUtc uses the chrono calendar and checks its fields
 * first.
 */
#include "engine/platform/WallClock.h"

#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::optional<WallClock::TimePoint> g_override;
std::optional<int> g_localOffset;

CalendarTime FromTm(const std::tm& tm) {
    CalendarTime c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.dayOfYear = tm.tm_yday + 1;
    return c;
}

std::time_t ToTimeT(WallClock::TimePoint t) {
    // Rounds down, not towards zero: half a second before the start of 1970 gives -1, which falls
    // in 1969.
    return static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
}

}  // namespace

WallClock::TimePoint WallClock::Now() {
    std::lock_guard lock(g_mutex);
    return g_override ? *g_override : std::chrono::system_clock::now();
}

void WallClock::SetOverride(std::optional<TimePoint> t) {
    std::lock_guard lock(g_mutex);
    g_override = t;
}

void WallClock::SetLocalOffsetOverride(std::optional<int> seconds) {
    std::lock_guard lock(g_mutex);
    g_localOffset = seconds;
}

CalendarTime WallClock::ToUtc(TimePoint t) {
    std::time_t tt = ToTimeT(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return FromTm(tm);
}

CalendarTime WallClock::ToLocal(TimePoint t) {
    std::optional<int> offset;
    {
        std::lock_guard lock(g_mutex);
        offset = g_localOffset;
    }
    std::tm tm{};
    if (offset) {
        // The offset is added first and the sum is split as UTC, so the system's zone plays no
        // part: 23:30 UTC with an offset of 3600 becomes 00:30 on the next day.
        std::time_t tt = ToTimeT(t) + *offset;
        gmtime_r(&tt, &tm);
    } else {
        std::time_t tt = ToTimeT(t);
        localtime_r(&tt, &tm);
    }
    return FromTm(tm);
}

std::optional<WallClock::TimePoint> WallClock::FromUtc(const CalendarTime& c) {
    using namespace std::chrono;
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    // The clock counts nanoseconds in 64 bits: about 1678 to 2261 fit.
    if (c.year < 1678 || c.year > 2261) return std::nullopt;
    year_month_day ymd{year(c.year), month(static_cast<unsigned>(c.month)),
                       day(static_cast<unsigned>(c.day))};
    // Catches days the month does not have: 30 February fails, and 29 February passes in leap
    // years only.
    if (!ymd.ok()) return std::nullopt;
    auto t = sys_days(ymd) + hours(c.hour) + minutes(c.minute) + seconds(c.second);
    return time_point_cast<system_clock::duration>(t);
}

}  // namespace engine
