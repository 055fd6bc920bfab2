#include "game/analytics/RemoteConfigControl.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/PrefsStore.h"

namespace game {
namespace {

using engine::Log;

// What the game can live with; a value outside these ranges (a typo in the console, a damaged
// cache) keeps the value it had.
constexpr std::int64_t kMaxIntervalSeconds = std::int64_t{24} * 60 * 60;
constexpr std::int64_t kMaxLevelNumber = 100000;
constexpr double kMaxThreshold = 1e6;  // US dollars
constexpr std::size_t kMaxRateDataLength = 4096;

const std::vector<int> kDefaultRateLevels = {3, 10, 20};

std::string TimeText(std::chrono::system_clock::time_point t) {
    engine::CalendarTime c = engine::WallClock::ToUtc(t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year,
                  c.hour, c.minute, c.second);
    return text;
}

bool IntInRange(std::int64_t v, std::int64_t hi) {
    return v >= 0 && v <= hi;
}

bool ThresholdUsable(double v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxThreshold;
}

/// A decimal integer with optional surrounding white space and one leading sign.
bool ParseLevel(std::string_view piece, int& out) {
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())))
        piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back())))
        piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;
    }
    if (piece.empty()) return false;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    return ec == std::errc() && end == piece.data() + piece.size();
}

void Note(std::string& problems, const char* key) {
    problems += std::string(problems.empty() ? "" : ", ") + key;
}

/// A remote integer into `out` when it is one and within [0, hi]; otherwise noted.
void TakeInt(const services::RemoteConfigService& service, const char* key, std::int64_t hi,
             int& out, std::string& problems) {
    services::ConfigValue v = service.GetValue(key);
    std::optional<std::int64_t> n = v.TryLongValue();
    if (n && IntInRange(*n, hi)) {
        out = static_cast<int>(*n);
        return;
    }
    if (v.Source() == services::ValueSource::RemoteValue) Note(problems, key);
}

void ReadCachedInt(const char* key, std::int64_t hi, int& out, std::string& problems) {
    if (!engine::Prefs::HasKey(key)) return;
    int v = engine::Prefs::GetInt(key, out);
    if (IntInRange(v, hi))
        out = v;
    else
        Note(problems, key);
}

}  // namespace

void RemoteConfigControl::LoadCachedData() {
    std::string problems;
    ReadCachedInt(kIntervalKey, kMaxIntervalSeconds, interstitialAds_Interval, problems);
    ReadCachedInt(kMinLevelKey, kMaxLevelNumber, interstitialAds_MinLevel, problems);
    ReadCachedInt(kFallBreakKey, kMaxLevelNumber, levelUnlock_fallBreak, problems);
    if (engine::Prefs::HasKey(kThresholdKey)) {
        float v = engine::Prefs::GetFloat(kThresholdKey, taichi_Threshold);
        if (ThresholdUsable(v))
            taichi_Threshold = v;
        else
            Note(problems, kThresholdKey);
    }
    if (engine::Prefs::HasKey(kRateDataKey)) {
        std::string v = engine::Prefs::GetString(kRateDataKey, levelRateData);
        if (v.size() <= kMaxRateDataLength)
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
    TakeInt(service, kIntervalKey, kMaxIntervalSeconds, interstitialAds_Interval, problems);
    TakeInt(service, kMinLevelKey, kMaxLevelNumber, interstitialAds_MinLevel, problems);
    TakeInt(service, kFallBreakKey, kMaxLevelNumber, levelUnlock_fallBreak, problems);
    {
        services::ConfigValue v = service.GetValue(kThresholdKey);
        std::optional<double> d = v.TryDoubleValue();
        if (d && ThresholdUsable(*d))
            taichi_Threshold = static_cast<float>(*d);
        else if (v.Source() == services::ValueSource::RemoteValue)
            Note(problems, kThresholdKey);
    }
    {
        services::ConfigValue v = service.GetValue(kRateDataKey);
        if (v.Source() != services::ValueSource::StaticValue &&
            v.StringValue().size() <= kMaxRateDataLength)
            levelRateData = v.StringValue();
        else if (v.Source() == services::ValueSource::RemoteValue)
            Note(problems, kRateDataKey);
    }
    ParseRateLevelData();
    if (!problems.empty())
        Log::Warning("remote config: kept the current ", problems,
                     " (the fetched value is not a usable number)");
    Log::Warning("Fetch Values: ");
    Log::Warning("interstitialAds_Interval: ", interstitialAds_Interval);
    Log::Warning("interstitialAds_MinLevel: ", interstitialAds_MinLevel);
    Log::Warning("levelUnlock_fallBreak: ", levelUnlock_fallBreak);
    Log::Warning("taichi_Threshold: ", taichi_Threshold);
    Log::Warning("levelRateData: ", levelRateData);
    SaveData();
}

void RemoteConfigControl::SaveData() {
    engine::Prefs::SetInt(kIntervalKey, interstitialAds_Interval);
    engine::Prefs::SetInt(kMinLevelKey, interstitialAds_MinLevel);
    engine::Prefs::SetInt(kFallBreakKey, levelUnlock_fallBreak);
    engine::Prefs::SetFloat(kThresholdKey, taichi_Threshold);
    engine::Prefs::SetString(kRateDataKey, levelRateData);
    if (!engine::Prefs::Save()) Log::Warning("remote config: the cache was not committed");
}

void RemoteConfigControl::ParseRateLevelData() {
    rateLevels.clear();
    std::string_view rest = levelRateData;
    for (;;) {
        std::size_t bar = rest.find('|');
        int level = 0;
        if (!ParseLevel(rest.substr(0, bar), level)) {
            rateLevels = kDefaultRateLevels;
            return;
        }
        rateLevels.push_back(level);
        if (bar == std::string_view::npos) return;
        rest.remove_prefix(bar + 1);
    }
}

void RemoteConfigControl::ResetForTests() {
    interstitialAds_Interval = 30;
    interstitialAds_MinLevel = 1;
    levelUnlock_fallBreak = 20;
    taichi_Threshold = 0.01f;
    levelRateData = "3|10|20";
    rateLevels.clear();
}

}  // namespace game
