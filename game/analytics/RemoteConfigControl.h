#pragma once

#include <string>
#include <vector>

#include "game/profile/SingletonComponent.h"
#include "services/remoteconfig/RemoteConfigService.h"

namespace game {

/// The remotely tunable values: built-in defaults, then the values cached in the preferences
/// by an earlier run (LoadCachedData, from the home screen), then the values fetched once
/// analytics is ready (InitializeRemoteConfig, from the tracker), which are cached for the
/// next run. Other code reads the static values when it needs them. Main thread only.
class RemoteConfigControl : public SingletonComponent<RemoteConfigControl> {
public:
    /// Seconds between interstitials.
    static inline int interstitialAds_Interval = 30;
    /// Fetched, cached and logged; nothing paces by it.
    static inline int interstitialAds_MinLevel = 1;
    /// Track levels to unlock before the Fall Break mode opens.
    static inline int levelUnlock_fallBreak = 20;
    /// Ad revenue, US dollars, summed before one threshold event is sent.
    static inline float taichi_Threshold = 0.01f;
    /// Level numbers separated by '|', after which the rating prompt may show.
    static inline std::string levelRateData = "3|10|20";
    /// levelRateData parsed; empty until first parsed.
    static inline std::vector<int> rateLevels;

    /// Remote and preference keys.
    static constexpr const char* kIntervalKey = "interstitialAds_Interval";
    static constexpr const char* kMinLevelKey = "interstitialAds_MinLevel";
    static constexpr const char* kFallBreakKey = "levelUnlock_fallBreak";
    static constexpr const char* kThresholdKey = "taichi_Threshold";
    static constexpr const char* kRateDataKey = "levelRateData";

    /// Reads the five cached values from the preferences (each keeping its current value when
    /// not stored or not usable), then parses the rating levels. Usable: an interval of
    /// 1 .. 86400 s, levels of 1 .. Constants::MAX_LEVEL_TRACK, a threshold of 0 .. 1000 and
    /// rating data of one or more such levels.
    static void LoadCachedData();
    /// Sets the service's defaults to the current values and fetches.
    void InitializeRemoteConfig();
    void FetchDataAsync();
    /// The fetch's continuation, on the main thread.
    void FetchComplete(services::TaskStatus task);
    /// Takes the activated values, parses the rating levels, logs them and caches them. A
    /// value that is not usable (as for LoadCachedData) keeps the current one, is named once in
    /// the log and leaves its cached value as it was.
    void RefrectProperties();
    /// Writes the five values to the preferences under their keys and commits them, so a run
    /// that is killed later still starts the next one with them.
    static void SaveData();
    /// rateLevels from levelRateData: '|'-separated level numbers; any piece that is not one
    /// gives [3, 10, 20].
    static void ParseRateLevelData();

    /// The built-in defaults, as at process start (tests).
    static void ResetForTests();
};

}  // namespace game
