#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"

namespace game {

/// Progress of one offer that unlocks after a number of rewarded ads (keyed by car id).
struct RewardedAdCounter {
    std::string id;
    int count = 0;

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
};

void to_json(nlohmann::ordered_json& j, const RewardedAdCounter& counter);
void to_json(nlohmann::json& j, const RewardedAdCounter& counter);
void from_json(const nlohmann::json& j, RewardedAdCounter& counter);

}  // namespace game
