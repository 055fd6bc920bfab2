#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"

namespace game {

/// The drivers the player owns.
class ActorData {
public:
    static constexpr int defaultSelectedActorCount = 1;
    static constexpr int maxSelectedActorCount = 4;
    /// The default driver.
    static const std::vector<std::string> defaultActorIds;

    int currentActorShownIndex = 0;
    /// The most recently acquired driver ids, at most maxSelectedActorCount, oldest first.
    std::vector<std::string> selectedActorIds;
    std::vector<std::string> actorIds;

    /// Owns `actorId` from now on; an empty or already owned id changes nothing.
    void AddActor(std::string_view actorId);

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
    /// Gives empty lists the default driver.
    void OnAfterDeserialize();
};

}  // namespace game
