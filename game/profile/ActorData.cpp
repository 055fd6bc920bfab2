#include "game/profile/ActorData.h"

#include <algorithm>

#include "game/profile/JsonReader.h"

namespace game {

const std::vector<std::string> ActorData::defaultActorIds = {"TPS_Halvard"};

void ActorData::AddActor(std::string_view actorId) {
    if (actorId.empty() || std::find(actorIds.begin(), actorIds.end(), actorId) != actorIds.end())
        return;
    actorIds.emplace_back(actorId);
    selectedActorIds.emplace_back(actorId);
    while (selectedActorIds.size() > static_cast<std::size_t>(maxSelectedActorCount))
        selectedActorIds.erase(selectedActorIds.begin());
}

nlohmann::ordered_json ActorData::ToJson() const {
    nlohmann::ordered_json j;
    j["currentActorShownIndex"] = currentActorShownIndex;
    j["selectedActorIds"] = selectedActorIds;
    j["actorIds"] = actorIds;
    return j;
}

void ActorData::FromJson(const JsonReader& reader) {
    reader.Read("currentActorShownIndex", currentActorShownIndex);
    reader.Read("selectedActorIds", selectedActorIds);
    reader.Read("actorIds", actorIds);
}

void ActorData::OnAfterDeserialize() {
    if (selectedActorIds.size() < static_cast<std::size_t>(defaultSelectedActorCount))
        selectedActorIds.insert(selectedActorIds.end(), defaultActorIds.begin(),
                                defaultActorIds.end());
    if (actorIds.size() < static_cast<std::size_t>(defaultSelectedActorCount))
        actorIds.insert(actorIds.end(), defaultActorIds.begin(), defaultActorIds.end());
}

}  // namespace game
