#include "game/level/LevelUnlocks.h"

#include "game/analytics/AppEventTracker.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/profile/Constants.h"
#include "game/profile/UserData.h"

namespace game {

bool UnlockAfterTrackLevel(UserData& p, int index) {
    if (p.numTrackUnlocked > Constants::MAX_LEVEL_TRACK - 1 || p.numTrackUnlocked != index + 1)
        return false;
    p.numTrackUnlocked += 1;
    UserData::MarkChanged();
    AppEventTracker::PushEventProperty_Level(p.numTrackUnlocked, "Track");
    if (p.numTrackUnlocked <= Constants::MAX_LEVEL_TRACK - 1 &&
        RemoteConfigControl::levelUnlock_fallBreak < p.numTrackUnlocked &&
        p.numTrackFallBreakUnlocked == 0)
        p.numTrackFallBreakUnlocked = 1;
    return true;
}

}  // namespace game
