#pragma once

#include <chrono>
#include <optional>

namespace engine {

/// A calendar date and time of day, in UTC or in local time.
struct CalendarTime {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    int hour = 0;   ///< 0..23
    int minute = 0;
    int second = 0;
    int dayOfYear = 1;  ///< 1..366
};

/// The wall clock (dates, not frame time). Tests pin it to a fixed moment.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    /// Pins Now() to `t` (or releases it with nullopt).
    static void SetOverride(std::optional<TimePoint> t);
    /// The local time zone as an offset from UTC in seconds, when pinned (tests); otherwise the
    /// system's zone is used.
    static void SetLocalOffsetOverride(std::optional<int> seconds);

    static CalendarTime ToUtc(TimePoint t);
    static CalendarTime ToLocal(TimePoint t);
    static CalendarTime UtcNow() { return ToUtc(Now()); }
    static CalendarTime LocalNow() { return ToLocal(Now()); }
    /// The moment of a UTC calendar time; fields out of range, or years the clock cannot hold
    /// (before 1678 or after 2261), give nullopt.
    static std::optional<TimePoint> FromUtc(const CalendarTime& c);
};

}  // namespace engine
