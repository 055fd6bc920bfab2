/*
 * Gives the profile tests a fixed starting point: SetUp replaces the global store, clock, profile
 * and log sink, and TearDown puts the overrides back. Tests then load or save through UserData and
 * look at the stored text or the captured log lines. Because this state is global, a test that
 * changes it relies on TearDown to keep the next one unaffected.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/UserData.h"

namespace game::test {

/// A UTC moment; the test fails on an impossible date.
inline engine::WallClock::TimePoint Utc(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0) {
    engine::CalendarTime c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    auto t = engine::WallClock::FromUtc(c);
    EXPECT_TRUE(t.has_value());
    // EXPECT_TRUE does not stop the test, so a value is still needed after a failed conversion.
    return t.value_or(engine::WallClock::TimePoint{});
}

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

/// A fresh in-memory preferences store, a clock pinned to 07 Mar 2024 14:05:09 UTC (local
/// time = UTC), no profile loaded, and the log captured.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<engine::MemoryPrefsStore>();
        // Prefs takes ownership in the next step; this pointer serves only while that store stays
        // installed.
        store_ = store.get();
        engine::Prefs::Install(std::move(store));
        engine::WallClock::SetOverride(Utc(2024, 3, 7, 14, 5, 9));
        engine::WallClock::SetLocalOffsetOverride(0);
        UserData::ResetForTests();
        engine::Log::SetEnabled(true);
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            log_.push_back({level, std::string(text)});
        });
    }

    void TearDown() override {
        // The sink captures this fixture and appends to log_, so it must be removed before the
        // fixture is destroyed.
        engine::Log::SetSink(nullptr);
        UserData::ResetForTests();
        engine::Prefs::Install(nullptr);
        engine::WallClock::SetOverride(std::nullopt);
        engine::WallClock::SetLocalOffsetOverride(std::nullopt);
    }

    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    // Matches the whole line at any level; a line that merely contains the text is not counted.
    std::size_t CountLines(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& l : log_)
            if (l.text == text) ++n;
        return n;
    }
    std::string Stored() const { return engine::Prefs::GetString(UserData::kPrefsKey); }
    // The pointer is not checked, so load a profile before calling this.
    UserData& Profile() const { return *UserData::Current(); }

    engine::MemoryPrefsStore* store_ = nullptr;
    std::vector<LogLine> log_;
};

}  // namespace game::test
