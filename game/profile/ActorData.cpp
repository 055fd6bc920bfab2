#include "game/profile/ActorData.h"

#include <algorithm>

#include "game/profile/JsonReader.h"
#include "game/profile/OwnedIds.h"
#include "game/profile/UserData.h"

namespace game {

const std::vector<std::string> ActorData::defaultActorIds = {"TPS_Halvard"};

void ActorData::AddActor(std::string_view actorId) {
    OwnedIds::Add(actorIds, selectedActorIds, actorId, maxSelectedActorCount);
    UserData::MarkChanged();
}

nlohmann::ordered_json ActorData::ToJson() const {
    nlohmann::ordered_json j;
    j["currentActorShownIndex"] = currentActorShownIndex;
    j["selectedActorIds"] = selectedActorIds;
    j["actorIds"] = actorIds;
    return j;
}

void ActorData::FromJson(const JsonReader& reader) {
    // A missing or mistyped key leaves its field as it was.
    reader.Read("currentActorShownIndex", currentActorShownIndex);
    reader.Read("selectedActorIds", selectedActorIds);
    reader.Read("actorIds", actorIds);
}

void ActorData::OnAfterDeserialize() {
    OwnedIds::EnsureDefaults(selectedActorIds, defaultActorIds, defaultSelectedActorCount);
    OwnedIds::EnsureDefaults(actorIds, defaultActorIds, defaultSelectedActorCount);
}

}  // namespace game
