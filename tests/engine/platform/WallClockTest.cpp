/*
 * Checks calendar conversion against a clock the test controls. A moment made by FromUtc is pinned
 * through SetOverride, and UtcNow and LocalNow then answer from it. The zone offset is pinned as
 * well, so the results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include "engine/platform/WallClock.h"

namespace {

using engine::CalendarTime;
using engine::WallClock;

class WallClockTest : public ::testing::Test {
protected:
    // The overrides are static state, so they are cleared here to keep a pinned time out of the
    // next test, even when an ASSERT has ended the body early.
    ~WallClockTest() override {
        WallClock::SetOverride(std::nullopt);
        WallClock::SetLocalOffsetOverride(std::nullopt);
    }
};

TEST_F(WallClockTest, PinnedMomentInUtcAndInALocalZone) {
    // 2024-12-31 23:30:05 UTC: a leap year's last day.
    auto t = WallClock::FromUtc({2024, 12, 31, 23, 30, 5, 0});
    ASSERT_TRUE(t);
    WallClock::SetOverride(*t);
    CalendarTime utc = WallClock::UtcNow();
    EXPECT_EQ(utc.year, 2024);
    EXPECT_EQ(utc.dayOfYear, 366);
    EXPECT_EQ(utc.second, 5);

    WallClock::SetLocalOffsetOverride(3600);  // an hour east: already the new year
    CalendarTime local = WallClock::LocalNow();
    EXPECT_EQ(local.year, 2025);
    EXPECT_EQ(local.dayOfYear, 1);
    EXPECT_EQ(local.hour, 0);
}

TEST_F(WallClockTest, FromUtcRefusesWhatNoClockCanHold) {
    const CalendarTime bad[] = {
        {2023, 2, 29, 0, 0, 0, 0},  // not a leap year
        {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {6024, 1, 1, 0, 0, 0, 0},  // past what 64-bit nanoseconds count
        {1000, 1, 1, 0, 0, 0, 0},
    };
    for (const CalendarTime& c : bad)
        EXPECT_FALSE(WallClock::FromUtc(c)) << c.year << "-" << c.month << "-" << c.day;
    // Counted from 1970, signed 64-bit nanoseconds run out in 2262, so 2261 is the last full year
    // that fits.
    auto t = WallClock::FromUtc({2261, 12, 31, 23, 59, 59, 0});
    ASSERT_TRUE(t);
    EXPECT_EQ(WallClock::ToUtc(*t).year, 2261);
}

}  // namespace
