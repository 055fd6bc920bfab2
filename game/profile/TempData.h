#pragma once

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"

namespace game {

/// Daily-reward state and one-time flags.
class TempData {
public:
    int musicGarageIndex = 0;
    int musicTrackIndex = 0;
    bool forceBackHomeFromFirstSession = false;
    /// Index of the last daily reward claimed; -1 before the first claim.
    int receiveRewardIndex = -1;
    /// Local day of the year (1..366) of the last claim; -1 before the first.
    int dailyRewardLastDay = -1;
    /// The first session's loading-completed analytics event was sent.
    bool logEvent_FirstSessionLoadingCompleted = false;
    bool logEvent_FirstSessionPlayHomeClicked = false;
    bool logEvent_FirstSessionMapClicked = false;
    bool logEvent_FirstSessionPlayGarageClicked = false;
    bool showPopupRampModeUnlock = false;
    bool showPopupFlyModeUnlock = false;
    int startLevelCount = 0;
    int finishLevelCount = 0;

    /// Local day of the year (1..366) when the profile was loaded; not stored, and kept for the
    /// whole run even past midnight.
    int todayDayOfYear = 0;

    /// Available on any day of the year other than that of the last claim: a claim on day 40
    /// opens again on day 41, and one on 31 December again on 1 January.
    bool IsDailyRewardAvailable() const;
    void OnReceiveDailyReward();

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
};

}  // namespace game
