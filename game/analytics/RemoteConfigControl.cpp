#include "game/analytics/RemoteConfigControl.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/Constants.h"

namespace game {
namespace {

using engine::Log;

// What the game can use; a value outside these (a typo in the console, a lying server, a
// damaged cache) keeps the value the game had and is not cached.
// An interval of 0 s or less would show an interstitial at every chance; a day is the most.
constexpr std::int64_t kMinIntervalSeconds = 1;
constexpr std::int64_t kMaxIntervalSeconds = std::int64_t{24} * 60 * 60;
// Level numbers are those of the Track levels.
constexpr std::int64_t kMinLevelNumber = 1;
constexpr std::int64_t kMaxLevelNumber = Constants::MAX_LEVEL_TRACK;
// US dollars; 0 reports every impression. An impression earns a fraction of a cent, so more
// than this is a typo, and a sum below zero means nothing.
constexpr double kMaxThreshold = 1000;
constexpr std::size_t kMaxRateDataLength = 4096;

// Replaces the whole parsed list when any piece of the text cannot be read.
const std::vector<int> kDefaultRateLevels = {3, 10, 20};

// Log text in UTC, month before day, with a 24-hour clock.
std::string TimeText(std::chrono::system_clock::time_point t) {
    engine::CalendarTime c = engine::WallClock::ToUtc(t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year,
                  c.hour, c.minute, c.second);
    return text;
}

/// The range an integer value must lie in.
struct IntRange {
    std::int64_t lo, hi;
    bool Contains(std::int64_t v) const { return v >= lo && v <= hi; }
};
constexpr IntRange kIntervalRange{kMinIntervalSeconds, kMaxIntervalSeconds};
constexpr IntRange kLevelRange{kMinLevelNumber, kMaxLevelNumber};

bool ThresholdUsable(double v) {
    return std::isfinite(v) && v >= 0 && v <= kMaxThreshold;
}

/// A decimal integer with optional surrounding white space and one leading sign.
bool ParseLevel(std::string_view piece, int& out) {
    // The cast matters because std::isspace is undefined for negative char values, which bytes
    // above 127 can be.
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())))
        piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back())))
        piece.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so the plus is removed by hand. Without the
    // second test "+-5" would then be read as -5.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;
    }
    if (piece.empty()) return false;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    // The number must fill the whole piece: "12a" stops early and is refused, and a number too
    // large for int sets an error.
    return ec == std::errc() && end == piece.data() + piece.size();
}

/// The rating levels of `text`: one or more level numbers separated by '|'; nullopt when any
/// piece is no level.
std::optional<std::vector<int>> RateLevelsFrom(std::string_view text) {
    if (text.size() > kMaxRateDataLength) return std::nullopt;
    std::vector<int> levels;
    for (;;) {
        std::size_t bar = text.find('|');
        int level = 0;
        if (!ParseLevel(text.substr(0, bar), level) || !kLevelRange.Contains(level))
            return std::nullopt;
        levels.push_back(level);
        if (bar == std::string_view::npos) return levels;
        text.remove_prefix(bar + 1);
    }
}

// Collects the keys into one comma-separated text, so that a single warning covers them all.
void Note(std::string& problems, const char* key) {
    problems += std::string(problems.empty() ? "" : ", ") + key;
}

/// A remote integer into `out` when it is one and within `range`; otherwise noted.
bool TakeInt(const services::RemoteConfigService& service, const char* key, IntRange range,
             int& out, std::string& problems) {
    services::ConfigValue v = service.GetValue(key);
    std::optional<std::int64_t> n = v.TryLongValue();
    if (n && range.Contains(*n)) {
        out = static_cast<int>(*n);
        return true;
    }
    if (v.Source() == services::ValueSource::RemoteValue) Note(problems, key);
    return false;
}

void ReadCachedInt(const char* key, IntRange range, int& out, std::string& problems) {
    if (!engine::Prefs::HasKey(key)) return;
    int v = engine::Prefs::GetInt(key, out);
    if (range.Contains(v))
        out = v;
    else
        Note(problems, key);
}

}  // namespace

void RemoteConfigControl::LoadCachedData() {
    std::string problems;
    ReadCachedInt(kIntervalKey, kIntervalRange, interstitialAds_Interval, problems);
    ReadCachedInt(kMinLevelKey, kLevelRange, interstitialAds_MinLevel, problems);
    ReadCachedInt(kFallBreakKey, kLevelRange, levelUnlock_fallBreak, problems);
    if (engine::Prefs::HasKey(kThresholdKey)) {
        float v = engine::Prefs::GetFloat(kThresholdKey, taichi_Threshold);
        if (ThresholdUsable(v))
            taichi_Threshold = v;
        else
            Note(problems, kThresholdKey);
    }
    if (engine::Prefs::HasKey(kRateDataKey)) {
        std::string v = engine::Prefs::GetString(kRateDataKey, levelRateData);
        if (RateLevelsFrom(v))
            levelRateData = std::move(v);
        else
            Note(problems, kRateDataKey);
    }
    if (!problems.empty())
        Log::Warning("remote config: the cached ", problems, " could not be used; kept ",
                     "the built-in values");
    ParseRateLevelData();
}

void RemoteConfigControl::InitializeRemoteConfig() {
    services::RemoteConfigService& service = services::RemoteConfigService::Instance();
    service.SetDefaultsAsync({
        {kIntervalKey, static_cast<std::int64_t>(interstitialAds_Interval)},
        {kMinLevelKey, static_cast<std::int64_t>(interstitialAds_MinLevel)},
        {kFallBreakKey, static_cast<std::int64_t>(levelUnlock_fallBreak)},
        {kThresholdKey, static_cast<double>(taichi_Threshold)},
        {kRateDataKey, levelRateData},
    });
    Log::Info("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    Log::Info("Fetching data...");
    engine::Ref<RemoteConfigControl> self(this);
    services::RemoteConfigService::Instance().FetchAsync(std::chrono::seconds(0),
                                                         [self](services::TaskStatus task) {
                                                             if (self) self->FetchComplete(task);
                                                         });
}

void RemoteConfigControl::FetchComplete(services::TaskStatus task) {
    switch (task) {
        case services::TaskStatus::Canceled:
            Log::Info("Fetch canceled.");
            break;
        case services::TaskStatus::Faulted:
            Log::Info("Fetch encountered an error.");
            break;
        case services::TaskStatus::RanToCompletion:
            Log::Info("Fetch completed successfully!");
            break;
    }
    services::RemoteConfigService& service = services::RemoteConfigService::Instance();
    const services::ConfigInfo& info = service.Info();
    switch (info.lastFetchStatus) {
        case services::LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            return;
        case services::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == services::FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until ", TimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == services::FetchFailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            return;
        case services::LastFetchStatus::Success:
            service.ActivateAsync();
            Log::Info("Remote data loaded and ready (last fetch time ", TimeText(info.fetchTime),
                      ").");
            RefrectProperties();
            return;
    }
}

void RemoteConfigControl::RefrectProperties() {
    services::RemoteConfigService& service = services::RemoteConfigService::Instance();
    std::string problems;
    // A value the fetch got wrong leaves its cached one as it was, whatever the game runs on.
    bool takeInterval =
        TakeInt(service, kIntervalKey, kIntervalRange, interstitialAds_Interval, problems);
    bool takeMinLevel =
        TakeInt(service, kMinLevelKey, kLevelRange, interstitialAds_MinLevel, problems);
    bool takeFallBreak =
        TakeInt(service, kFallBreakKey, kLevelRange, levelUnlock_fallBreak, problems);
    bool takeThreshold = false;
    {
        services::ConfigValue v = service.GetValue(kThresholdKey);
        std::optional<double> d = v.TryDoubleValue();
        if (d && ThresholdUsable(*d)) {
            taichi_Threshold = static_cast<float>(*d);
            takeThreshold = true;
        } else if (v.Source() == services::ValueSource::RemoteValue) {
            Note(problems, kThresholdKey);
        }
    }
    bool takeRateData = false;
    {
        services::ConfigValue v = service.GetValue(kRateDataKey);
        if (v.Source() != services::ValueSource::StaticValue && RateLevelsFrom(v.StringValue())) {
            levelRateData = v.StringValue();
            takeRateData = true;
        } else if (v.Source() == services::ValueSource::RemoteValue) {
            Note(problems, kRateDataKey);
        }
    }
    ParseRateLevelData();
    if (!problems.empty())
        Log::Warning("remote config: kept the current ", problems,
                     " (the fetched value is not usable)");
    Log::Warning("Fetch Values: ");
    Log::Warning("interstitialAds_Interval: ", interstitialAds_Interval);
    Log::Warning("interstitialAds_MinLevel: ", interstitialAds_MinLevel);
    Log::Warning("levelUnlock_fallBreak: ", levelUnlock_fallBreak);
    Log::Warning("taichi_Threshold: ", taichi_Threshold);
    Log::Warning("levelRateData: ", levelRateData);
    if (takeInterval) engine::Prefs::SetInt(kIntervalKey, interstitialAds_Interval);
    if (takeMinLevel) engine::Prefs::SetInt(kMinLevelKey, interstitialAds_MinLevel);
    if (takeFallBreak) engine::Prefs::SetInt(kFallBreakKey, levelUnlock_fallBreak);
    if (takeThreshold) engine::Prefs::SetFloat(kThresholdKey, taichi_Threshold);
    if (takeRateData) engine::Prefs::SetString(kRateDataKey, levelRateData);
    if (!engine::Prefs::Save()) Log::Warning("remote config: the cache was not committed");
}

void RemoteConfigControl::SaveData() {
    engine::Prefs::SetInt(kIntervalKey, interstitialAds_Interval);
    engine::Prefs::SetInt(kMinLevelKey, interstitialAds_MinLevel);
    engine::Prefs::SetInt(kFallBreakKey, levelUnlock_fallBreak);
    engine::Prefs::SetFloat(kThresholdKey, taichi_Threshold);
    engine::Prefs::SetString(kRateDataKey, levelRateData);
    // The setters come first and Save commits them together; if it fails, this run still uses the
    // new values.
    if (!engine::Prefs::Save()) Log::Warning("remote config: the cache was not committed");
}

void RemoteConfigControl::ParseRateLevelData() {
    rateLevels = RateLevelsFrom(levelRateData).value_or(kDefaultRateLevels);
}

// Leaves the rate levels empty until the text is parsed again, and does not touch the stored
// cache.
void RemoteConfigControl::ResetForTests() {
    interstitialAds_Interval = 30;
    interstitialAds_MinLevel = 1;
    levelUnlock_fallBreak = 20;
    taichi_Threshold = 0.01f;
    levelRateData = "3|10|20";
    rateLevels.clear();
}

}  // namespace game
