#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"
#include "game/profile/RewardedAdCounter.h"

namespace game {

/// Ad counters of the profile.
class AdsData {
public:
    /// No interstitial, app-open ad or banner; rewarded ads still run.
    bool removedAds = false;
    /// Interstitials closed, ever.
    int interstitialImpression = 0;
    /// Rewarded ads that paid out, ever.
    int rewardedImpression = 0;
    std::vector<RewardedAdCounter> rewardedAdCounters;

    /// The count of the first counter with this id (exact match), or 0.
    int GetRewardedAdsCount(std::string_view id) const;
    /// Adds to the counter with this id, creating it (and logging "null reward") when missing.
    void AddRewardedAdsCount(std::string_view id, int count);
    void RemoveRewardedAdsCount(std::string_view id);

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
};

}  // namespace game
