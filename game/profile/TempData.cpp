#include "game/profile/TempData.h"

#include "game/profile/Constants.h"
#include "game/profile/JsonReader.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"

namespace game {

// The initial last day of -1 matches no day from 1 to 366, so a profile without a claim finds the
// reward open.
bool TempData::IsDailyRewardAvailable() const {
    // Only days of the year are stored: a later stored day means the year has turned since the
    // last claim (31 December, then 1 January), which must not shut the reward for a year.
    return dailyRewardLastDay != todayDayOfYear;
}

void TempData::OnReceiveDailyReward() {
    receiveRewardIndex = SaturatingAdd(receiveRewardIndex, 1);
    dailyRewardLastDay = todayDayOfYear;
    UserData::MarkChanged();
}

// todayDayOfYear is left out on purpose of the stored keys: it belongs to the run and is set
// afresh on load.
nlohmann::ordered_json TempData::ToJson() const {
    nlohmann::ordered_json j;
    j["musicGarageIndex"] = musicGarageIndex;
    j["musicTrackIndex"] = musicTrackIndex;
    j["forceBackHomeFromFirstSession"] = forceBackHomeFromFirstSession;
    j["receiveRewardIndex"] = receiveRewardIndex;
    j["dailyRewardLastDay"] = dailyRewardLastDay;
    j["logEvent_FirstSessionLoadingCompleted"] = logEvent_FirstSessionLoadingCompleted;
    j["logEvent_FirstSessionPlayHomeClicked"] = logEvent_FirstSessionPlayHomeClicked;
    j["logEvent_FirstSessionMapClicked"] = logEvent_FirstSessionMapClicked;
    j["logEvent_FirstSessionPlayGarageClicked"] = logEvent_FirstSessionPlayGarageClicked;
    j["showPopupRampModeUnlock"] = showPopupRampModeUnlock;
    j["showPopupFlyModeUnlock"] = showPopupFlyModeUnlock;
    j["startLevelCount"] = startLevelCount;
    j["finishLevelCount"] = finishLevelCount;
    return j;
}

void TempData::FromJson(const JsonReader& reader) {
    reader.Read("musicGarageIndex", musicGarageIndex);
    reader.Read("musicTrackIndex", musicTrackIndex);
    reader.Read("forceBackHomeFromFirstSession", forceBackHomeFromFirstSession);
    reader.Read("receiveRewardIndex", receiveRewardIndex, -1, Constants::DAILY_REWARD_DAYS - 1);
    reader.Read("dailyRewardLastDay", dailyRewardLastDay, -1, 366);
    reader.Read("logEvent_FirstSessionLoadingCompleted", logEvent_FirstSessionLoadingCompleted);
    reader.Read("logEvent_FirstSessionPlayHomeClicked", logEvent_FirstSessionPlayHomeClicked);
    reader.Read("logEvent_FirstSessionMapClicked", logEvent_FirstSessionMapClicked);
    reader.Read("logEvent_FirstSessionPlayGarageClicked", logEvent_FirstSessionPlayGarageClicked);
    reader.Read("showPopupRampModeUnlock", showPopupRampModeUnlock);
    reader.Read("showPopupFlyModeUnlock", showPopupFlyModeUnlock);
    reader.Read("startLevelCount", startLevelCount);
    reader.Read("finishLevelCount", finishLevelCount);
}

}  // namespace game
