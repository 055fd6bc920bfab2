#include "game/profile/AdsData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/profile/JsonReader.h"
#include "game/profile/SaturatingAdd.h"
#include "game/profile/UserData.h"

namespace game {

int AdsData::GetRewardedAdsCount(std::string_view id) const {
    for (const auto& c : rewardedAdCounters)
        if (c.id == id) return c.count;
    return 0;
}

void AdsData::AddRewardedAdsCount(std::string_view id, int count) {
    for (auto& c : rewardedAdCounters)
        if (c.id == id) {
            c.count = SaturatingAdd(c.count, count);
            UserData::MarkChanged();
            return;
        }
    engine::Log::Info("null reward");
    rewardedAdCounters.push_back({std::string(id), count});
    UserData::MarkChanged();
}

void AdsData::RemoveRewardedAdsCount(std::string_view id) {
    auto it = std::find_if(rewardedAdCounters.begin(), rewardedAdCounters.end(),
                           [&](const RewardedAdCounter& c) { return c.id == id; });
    if (it != rewardedAdCounters.end()) {
        rewardedAdCounters.erase(it);
        UserData::MarkChanged();
    }
}

nlohmann::ordered_json AdsData::ToJson() const {
    nlohmann::ordered_json j;
    j["removedAds"] = removedAds;
    j["interstitialImpression"] = interstitialImpression;
    j["rewardedImpression"] = rewardedImpression;
    // Created up front so that an empty list still writes its key, as [].
    j["rewardedAdCounters"] = nlohmann::ordered_json::array();
    for (const auto& c : rewardedAdCounters) j["rewardedAdCounters"].push_back(c.ToJson());
    return j;
}

void AdsData::FromJson(const JsonReader& reader) {
    reader.Read("removedAds", removedAds);
    reader.Read("interstitialImpression", interstitialImpression);
    reader.Read("rewardedImpression", rewardedImpression);
    // Without the key the current counters stay as they are.
    if (reader.Has("rewardedAdCounters")) {
        auto elements = reader.Elements("rewardedAdCounters");
        std::vector<RewardedAdCounter> counters;
        counters.reserve(elements.size());
        for (const auto& e : elements) counters.emplace_back().FromJson(e);
        rewardedAdCounters = std::move(counters);
    }
}

}  // namespace game
