/*
 * Stores an ad counter as an id and a count, and supplies the free functions nlohmann looks up to
 * convert it implicitly.
 */
#include "game/profile/RewardedAdCounter.h"

#include "game/profile/JsonReader.h"

namespace game {

nlohmann::ordered_json RewardedAdCounter::ToJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["count"] = count;
    return j;
}

void RewardedAdCounter::FromJson(const JsonReader& reader) {
    reader.Read("id", id);
    reader.Read("count", count);
}

void to_json(nlohmann::ordered_json& j, const RewardedAdCounter& counter) {
    j = counter.ToJson();
}

void to_json(nlohmann::json& j, const RewardedAdCounter& counter) {
    j = nlohmann::json{{"id", counter.id}, {"count", counter.count}};
}

void from_json(const nlohmann::json& j, RewardedAdCounter& counter) {
    // The reader needs a list for its problems; this one is dropped, so they go unreported here.
    std::vector<std::string> ignored;
    counter.FromJson(JsonReader(j, "", ignored));
}

}  // namespace game
